#include "framework/report/RecordDataSet.h"

namespace qv {

TRecordDataSet::TRecordDataSet(const QString &userName, const TReportRecord &record,
                               const QStringList &fieldNames)
    : TReportDataSet(userName)
{
    for (const QString &name : fieldNames) {
        if (const std::optional<QVariant> value = record.fieldValue(name))
            m_row.setValue(name, *value);
    }
}

std::optional<QVariant> TRecordDataSet::fieldValue(const QString &name) const
{
    return m_row.fieldValue(name);
}

}  // namespace qv
