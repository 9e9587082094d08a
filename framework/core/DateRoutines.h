#pragma once

#include <QString>

#include "framework/core/DateTime.h"

namespace qv {

// Whether the text is a date-time in the current format. A text that is not one is handed to the
// error log (ErrorText, ErrorObject, SendLogError) before the answer comes back.
bool IsValidDateTimeText(const QString &text);

// As IsValidDateTimeText for a text held in a variant, which also converts from ISO 8601.
bool IsValidDateTimeVariantText(const QString &text);

// Empty for values of 0 or less (no date); otherwise DateTimeToStr in the current format.
QString DateTimeToText(TDateTime value);

}  // namespace qv
