#include "framework/core/ConvertError.h"

#include "framework/core/Translation.h"

namespace qv {

EConvertError ConvertErrorFor(const char *messageTemplate, const QString &text)
{
    QString message = _(messageTemplate);
    const qsizetype at = message.indexOf(QLatin1String("%s"));
    if (at >= 0)
        message.replace(at, 2, text);
    return EConvertError(message);
}

}  // namespace qv
