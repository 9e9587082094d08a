#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace qv {

// A read-only record: field values by name, letter case ignored. Label builds read the current
// format and item through it, so any data set can stand behind them.
class TReportRecord {
public:
    virtual ~TReportRecord() = default;

    // Nothing when the record has no field of that name.
    virtual std::optional<QVariant> fieldValue(const QString &name) const = 0;

    // Typed reads: a missing or null field gives the empty text, 0 or false.
    QString text(const QString &name) const;
    double number(const QString &name) const;
    int integer(const QString &name) const;
    bool boolean(const QString &name) const;
};

}  // namespace qv
