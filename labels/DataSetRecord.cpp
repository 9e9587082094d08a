/*
 * Adapts a dataset to the report interfaces. TDataSetRecord reads fields of the current record by
 * name. TDataSetRows steps the dataset from first() to eof and caches field lookups, and first()
 * discards that cache.
 */
#include "labels/DataSetRecord.h"

#include "framework/db/DataSet.h"
#include "framework/db/Field.h"

namespace qv {

std::optional<QVariant> TDataSetRecord::fieldValue(const QString &name) const
{
    const TField *field = m_dataSet.findField(name);
    if (!field)
        return std::nullopt;
    return field->value();
}

TDataSetRows::TDataSetRows(TDataSet &dataSet, const QString &userName)
    : TReportDataSet(userName), m_dataSet(dataSet)
{
}

void TDataSetRows::first()
{
    m_fields.clear();
    m_dataSet.first();
}

void TDataSetRows::next()
{
    m_dataSet.next();
}

bool TDataSetRows::eof() const
{
    return m_dataSet.eof();
}

std::optional<QVariant> TDataSetRows::fieldValue(const QString &name) const
{
    auto found = m_fields.constFind(name);
    if (found == m_fields.cend())
        found = m_fields.insert(name, m_dataSet.findField(name));
    // Past the last row every field reads as nothing.
    if (!*found || m_dataSet.eof())
        return std::nullopt;
    return (*found)->value();
}

}  // namespace qv
