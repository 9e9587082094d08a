#pragma once

#include <QHash>
#include <QVariantMap>

#include "framework/report/ReportRecord.h"

namespace qv {

// A record held in memory: a snapshot of another record's fields, or values given by hand.
class TVariantRecord : public TReportRecord {
public:
    TVariantRecord() = default;
    explicit TVariantRecord(const QVariantMap &values);

    void setValue(const QString &name, const QVariant &value);
    void setValues(const QVariantMap &values);
    std::optional<QVariant> fieldValue(const QString &name) const override;

    // A field name that equals another whatever the letter case.
    struct Name {
        QString text;
        bool operator==(const Name &other) const;
    };

private:
    QHash<Name, QVariant> m_values;
};

size_t qHash(const TVariantRecord::Name &name, size_t seed = 0) noexcept;

}  // namespace qv
