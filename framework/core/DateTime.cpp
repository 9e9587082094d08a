#include "framework/core/DateTime.h"

#include <algorithm>
#include <cmath>

#include "framework/core/ConvertError.h"
#include "framework/core/Translation.h"

namespace qv {

namespace {

constexpr qint64 MSecsPerDay = 86400000;

QDate Epoch()
{
    return QDate(1899, 12, 30);
}

struct DayAndTime {
    qint64 day;
    qint64 msecOfDay;
};

// The value is rounded to the millisecond as a whole, so that a time a hair before midnight is
// the next day's midnight rather than 23:59:59.1000.
DayAndTime Split(TDateTime value)
{
    long double msecs = std::nearbyint(static_cast<long double>(value) * MSecsPerDay);
    // Far beyond year 9999 either way; only keeps the arithmetic defined.
    constexpr long double Limit = 0x1p60L;
    if (!(std::fabs(msecs) < Limit))
        msecs = 0;
    const auto total = static_cast<qint64>(msecs);
    const qint64 magnitude = total < 0 ? -total : total;
    const qint64 days = magnitude / MSecsPerDay;
    return {total < 0 ? -days : days, magnitude % MSecsPerDay};
}

std::function<QDateTime()> &Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

}  // namespace

bool TryEncodeDate(int year, int month, int day, TDateTime &date)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    date = static_cast<TDateTime>(Epoch().daysTo(QDate(year, month, day)));
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date))
        throw ConvertErrorFor(N_("Invalid argument to date encode"), QString());
    return date;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &time)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
        millisecond < 0 || millisecond > 999)
        return false;
    const qint64 msecs = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    time = static_cast<TDateTime>(msecs) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond)
{
    TDateTime time = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, time))
        throw ConvertErrorFor(N_("Invalid argument to time encode"), QString());
    return time;
}

void DecodeDate(TDateTime value, int &year, int &month, int &day)
{
    Epoch().addDays(Split(value).day).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &millisecond)
{
    const qint64 msecs = Split(value).msecOfDay;
    hour = static_cast<int>(msecs / 3600000);
    minute = static_cast<int>(msecs / 60000 % 60);
    second = static_cast<int>(msecs / 1000 % 60);
    millisecond = static_cast<int>(msecs % 1000);
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    const DayAndTime split = Split(value);
    return QDateTime(Epoch().addDays(split.day),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(split.msecOfDay)));
}

TDateTime QDateTimeToDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0;
    const QDateTime local = value.toLocalTime();
    const auto days = static_cast<TDateTime>(Epoch().daysTo(local.date()));
    const TDateTime time =
        static_cast<TDateTime>(local.time().msecsSinceStartOfDay()) / MSecsPerDay;
    return days >= 0 ? days + time : days - time;
}

TDateTime Now()
{
    const std::function<QDateTime()> &clock = Clock();
    return QDateTimeToDateTime(clock ? clock() : QDateTime::currentDateTime());
}

void SetClock(std::function<QDateTime()> clock)
{
    Clock() = std::move(clock);
}

}  // namespace qv
