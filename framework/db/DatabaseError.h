#pragma once

#include <QString>
#include <stdexcept>

namespace qv {

// A refused or failed dataset operation. The message is what the user sees, so it is kept as
// translated text.
struct EDatabaseError : std::runtime_error {
    explicit EDatabaseError(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace qv
