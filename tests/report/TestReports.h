#pragma once

#include <vector>

#include "framework/report/ReportDataSet.h"
#include "framework/report/VariantRecord.h"

namespace qv::test {

// Rows given by hand, for reports of more than one row.
class RowsDataSet : public TReportDataSet {
public:
    RowsDataSet(const QString &name, std::vector<TVariantRecord> rows)
        : TReportDataSet(name), m_rows(std::move(rows))
    {
    }

    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override { return m_row >= m_rows.size(); }
    std::optional<QVariant> fieldValue(const QString &name) const override
    {
        return eof() ? std::nullopt : m_rows[m_row].fieldValue(name);
    }

private:
    std::vector<TVariantRecord> m_rows;
    size_t m_row = 0;
};

inline std::vector<TVariantRecord> NumberedRows(int count)
{
    std::vector<TVariantRecord> rows;
    for (int i = 0; i < count; ++i) rows.emplace_back(QVariantMap{{QStringLiteral("No"), i}});
    return rows;
}

}  // namespace qv::test
