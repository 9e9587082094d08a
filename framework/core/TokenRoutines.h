#pragma once

#include <QChar>
#include <QString>

namespace qv {

// Records stored as text are cut into fields by these: each takes the part of `text` before the
// first delimiter and removes that part and the delimiter from `text`; without a delimiter the
// whole text is the token and `text` becomes empty.
QString ExtractToken(QString &text, QChar delimiter);

// The token's integer value (decimal, or hexadecimal after "$" or "0x"); 0 when it is not one.
int ExtractIntToken(QString &text, QChar delimiter);

// The token without double quotes and commas, read with "." decimals; 0 when it is not a number.
double ExtractFloatToken(QString &text, QChar delimiter);

// The next TAB-separated token of a record, holding a date as a serial day number or as a date
// text. Empty for an empty token or "0". A number (with "." or the current format's decimal
// separator) gives the date text of its whole days when that is above 0; a number of 0 or less
// gives the date of a valid date-time text (see IsValidDateTimeText), else empty. Any other token
// is returned unchanged.
QString TokenToDateText(QString &text);

// As TokenToDateText with the time of day kept: a number above 0 gives its date-time text; else a
// valid date-time text is returned unchanged; else empty.
QString TokenToDateTimeText(QString &text);

}  // namespace qv
