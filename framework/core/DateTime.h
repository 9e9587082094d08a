#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

#include "framework/core/FormatSettings.h"

namespace qv {

// Days since 30 December 1899; the fraction is the time of day. Before that day the whole part
// counts back and the fraction still counts forward from midnight: -1.25 is 29 December 1899,
// 6:00. Values are local wall-clock times and are resolved to the millisecond.
using TDateTime = double;

// Years 1 to 9999. The Try forms answer false for a date or time that does not exist, the others
// throw EConvertError.
bool TryEncodeDate(int year, int month, int day, TDateTime &date);
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime &time);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
void DecodeDate(TDateTime value, int &year, int &month, int &day);
void DecodeTime(TDateTime value, int &hour, int &minute, int &second, int &millisecond);

// Local time; an invalid QDateTime gives 0.
QDateTime DateTimeToQDateTime(TDateTime value);
TDateTime QDateTimeToDateTime(const QDateTime &value);

// The current local date and time, from the clock that SetClock installs (null restores the
// system clock), so that tests can fix "now".
TDateTime Now();
void SetClock(std::function<QDateTime()> clock);

// The value by a date-time pattern. Directives (letters in either case):
//   c      short date, then the long time unless it is midnight
//   d dd   day; ddd dddd short/long day name; ddddd short date; dddddd long date
//   m mm   month; mmm mmmm short/long month name; right after an hour directive: minutes
//   yy yyyy  year; e ee year of the era; g gg era name (none for the Gregorian calendar)
//   h hh   hour (12-hour when an am/pm directive follows); n nn minute; s ss second;
//   z zzz  millisecond; t tt short/long time; am/pm a/p ampm: morning/afternoon markers
//   / :    the date and time separators; "..." '...' literal text
// Any other character stands for itself; an empty pattern is "c".
QString FormatDateTime(const QString &pattern, TDateTime value,
                       const TFormatSettings &settings = CurrentFormat());
// The short date and long time; a midnight time is left out.
QString DateTimeToStr(TDateTime value, const TFormatSettings &settings = CurrentFormat());
QString DateToStr(TDateTime value, const TFormatSettings &settings = CurrentFormat());
QString TimeToStr(TDateTime value, const TFormatSettings &settings = CurrentFormat());

// A date of numbers separated by DateSeparator in the order of ShortDateFormat (day and month
// alone take the current year; two-digit years fall in the century window), optionally followed
// by a time "h[:n[:s[.z]]]" with an AM/PM marker before or after it; or a time alone.
bool TryStrToDateTime(const QString &text, TDateTime &value,
                      const TFormatSettings &settings = CurrentFormat());
// Throws EConvertError when the text is not a date-time.
TDateTime StrToDateTime(const QString &text, const TFormatSettings &settings = CurrentFormat());
bool TryStrToDate(const QString &text, TDateTime &value,
                  const TFormatSettings &settings = CurrentFormat());

}  // namespace qv
