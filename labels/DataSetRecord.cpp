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

}  // namespace qv
