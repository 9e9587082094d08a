#pragma once

#include <QString>

#include <stdexcept>

namespace qv {

// Why an object cannot be printed with its data. Preparation turns it into an entry of its error
// list; it never leaves the engine.
struct EReportError : std::runtime_error {
    explicit EReportError(const QString &message) : std::runtime_error(message.toStdString()) {}

    QString message() const { return QString::fromUtf8(what()); }
};

}  // namespace qv
