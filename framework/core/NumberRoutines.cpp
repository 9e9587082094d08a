#include "framework/core/NumberRoutines.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

#include "framework/core/ConvertError.h"
#include "framework/core/DateTime.h"
#include "framework/core/Format.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/Translation.h"

namespace qv {

namespace {

constexpr int SignificantDigits = 15;

TDateTime TimeOfDay(const QTime &time)
{
    constexpr double MSecsPerDay = 86400000;
    return time.msecsSinceStartOfDay() / MSecsPerDay;
}

}  // namespace

double VariantToFloat(const QVariant &value)
{
    if (VariantToText(value).isEmpty())
        return 0;
    switch (value.typeId()) {
        case QMetaType::QString:
            return StrToFloat(value.toString());
        case QMetaType::QDateTime:
            return QDateTimeToDateTime(value.toDateTime());
        case QMetaType::QDate:
            return QDateTimeToDateTime(value.toDate().startOfDay());
        case QMetaType::QTime:
            return TimeOfDay(value.toTime());
        default:
            break;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        throw ConvertErrorFor(N_("'%s' is not a valid floating point value"), value.toString());
    return number;
}

QString VariantToText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return FloatToStr(value.toDouble());
        case QMetaType::QDateTime:
            return DateTimeToStr(QDateTimeToDateTime(value.toDateTime()));
        case QMetaType::QDate:
            return DateToStr(QDateTimeToDateTime(value.toDate().startOfDay()));
        case QMetaType::QTime:
            return TimeToStr(TimeOfDay(value.toTime()));
        default:
            return value.toString();
    }
}

bool IsFloatText(const QString &text)
{
    double value = 0;
    return TryStrToFloat(text, value);
}

double RaiseToPower(double exponent, double base)
{
    if (base <= 0)
        return -1;
    return std::exp(std::log(base) * exponent);
}

Currency RoundToCurrency(const QVariant &number, int decimals)
{
    const DecimalDigits shown =
        RoundedTo(DigitsOf(VariantToFloat(number)), SignificantDigits, AllDecimals);
    return Currency::fromDigits(RoundedTo(shown, MaxPrecision, decimals));
}

bool FloatLessThan(double a, double b)
{
    const double tolerance = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-16, 1e-16);
    return a < b && !(std::fabs(a - b) <= tolerance);
}

QString RangeErrorText(const QString &name, bool hasLowerBound, bool hasUpperBound, double lower,
                       double upper, const QString &displayFormat)
{
    auto boundText = [&](double bound) {
        return displayFormat.isEmpty() ? FloatToStr(bound) : FormatFloat(displayFormat, bound);
    };
    if (hasLowerBound && hasUpperBound) {
        return Format(_("%s must be in between %s and %s."),
                      {name, boundText(lower), boundText(upper)});
    }
    if (hasLowerBound)
        return Format(_("%s must be greater than %s"), {name, boundText(lower)});
    if (hasUpperBound)
        return Format(_("%s must be less than %s"), {name, boundText(upper)});
    return QString();
}

}  // namespace qv
