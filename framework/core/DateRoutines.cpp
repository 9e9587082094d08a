#include "framework/core/DateRoutines.h"

#include <QVariant>

#include "framework/core/ConvertError.h"
#include "framework/core/ErrorLog.h"
#include "framework/core/Translation.h"

namespace qv {

namespace {

bool LogInvalidText(const QString &text, const QString &errorClass, const QString &message)
{
    ErrorObject = PendingError{errorClass, message};
    ErrorText = text;
    SendLogError();
    return false;
}

}  // namespace

bool IsValidDateTimeText(const QString &text)
{
    try {
        StrToDateTime(text);
        return true;
    } catch (const EConvertError &error) {
        return LogInvalidText(text, QStringLiteral("EConvertError"), error.message());
    }
}

bool IsValidDateTimeVariantText(const QString &text)
{
    TDateTime value = 0;
    if (QVariant(text).toDateTime().isValid() || TryStrToDateTime(text, value))
        return true;
    return LogInvalidText(text, QStringLiteral("EVariantTypeCastError"),
                          _("Could not convert variant of type (String) into type (Date)"));
}

QString DateTimeToText(TDateTime value)
{
    return value <= 0 ? QString() : DateTimeToStr(value);
}

}  // namespace qv
