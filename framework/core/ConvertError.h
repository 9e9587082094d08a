#pragma once

#include <QString>
#include <stdexcept>

namespace qv {

// A text that is not a number or a date, or a format that does not fit its arguments. The message
// is what the user sees in the error box, so it is kept as translated text.
struct EConvertError : std::runtime_error {
    explicit EConvertError(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};

// The error for `text`, from a message template with one "%s" (looked up in the message catalogs).
EConvertError ConvertErrorFor(const char *messageTemplate, const QString &text);

}  // namespace qv
