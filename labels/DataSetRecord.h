#pragma once

#include "framework/report/ReportRecord.h"

namespace qv {

class TDataSet;

// The current record of a dataset, as the label build reads it: the current format of the format
// table and the current item of the item table.
class TDataSetRecord : public TReportRecord {
public:
    explicit TDataSetRecord(const TDataSet &dataSet) : m_dataSet(dataSet) {}

    std::optional<QVariant> fieldValue(const QString &name) const override;

private:
    const TDataSet &m_dataSet;
};

}  // namespace qv
