#pragma once

#include <QString>
#include <QVariant>

namespace qv {

enum class TDisplayFormatKind { Text, Numeric, DateTime, Boolean };

// How a memo shows the value of its data field.
//   Numeric   Format of the format string with the value as its argument (d, u and x take it as
//             a whole number, s as text, every other directive as a floating-point number)
//   DateTime  FormatDateTime of the format string
//   Boolean   the format string is "false text,true text"
//   Text      the value as text; the format string is not used
// A value the kind cannot read as a number, date or Boolean is shown as its text.
struct TDisplayFormat {
    TDisplayFormatKind kind = TDisplayFormatKind::Text;
    QString formatString;

    // Throws EConvertError when a numeric format string does not fit.
    QString apply(const QVariant &value) const;

    bool operator==(const TDisplayFormat &other) const = default;
};

// A value as plain text in the current format: numbers as FloatToStr writes them, dates as
// DateTimeToStr, Booleans as "True" or "False", null as the empty text.
QString ValueText(const QVariant &value);

}  // namespace qv
