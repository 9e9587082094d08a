#pragma once

#include <QHash>

#include "framework/report/ReportDataSet.h"
#include "framework/report/ReportRecord.h"

namespace qv {

class TDataSet;
class TField;

// The current record of a dataset, as the label build reads it: the current format of the format
// table and the current item of the item table.
class TDataSetRecord : public TReportRecord {
public:
    explicit TDataSetRecord(const TDataSet &dataSet) : m_dataSet(dataSet) {}

    std::optional<QVariant> fieldValue(const QString &name) const override;

private:
    const TDataSet &m_dataSet;
};

// The rows of a dataset as a report prints them, from its first record to its last. The dataset
// stays open and keeps its place after the report.
class TDataSetRows : public TReportDataSet {
public:
    // The name report objects know the rows by.
    static constexpr const char *DefaultUserName = "frxDBMic";

    explicit TDataSetRows(TDataSet &dataSet, const QString &userName = DefaultUserName);

    // Starts over, finding the fields again: the dataset may have been reopened since.
    void first() override;
    void next() override;
    bool eof() const override;
    std::optional<QVariant> fieldValue(const QString &name) const override;

private:
    TDataSet &m_dataSet;
    // Every memo of every row asks by name: each name is looked up once per pass.
    mutable QHash<QString, const TField *> m_fields;
};

}  // namespace qv
