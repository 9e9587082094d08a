#pragma once

#include <QStringList>

#include "framework/report/ReportDataSet.h"
#include "framework/report/VariantRecord.h"

namespace qv {

// One row: the named fields of a record, copied when the data set is made, so a prepared report
// keeps the values it was built from whatever the record does afterwards. A name the record does
// not have is not a field of the data set.
class TRecordDataSet : public TReportDataSet {
public:
    TRecordDataSet(const QString &userName, const TReportRecord &record,
                   const QStringList &fieldNames);

    void first() override { m_eof = false; }
    void next() override { m_eof = true; }
    bool eof() const override { return m_eof; }
    std::optional<QVariant> fieldValue(const QString &name) const override;

private:
    TVariantRecord m_row;
    bool m_eof = false;
};

}  // namespace qv
