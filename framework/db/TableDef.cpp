#include "framework/db/TableDef.h"

namespace qv {

int TTableDef::fieldIndex(const QString &name) const
{
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (Fields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int TTableDef::autoIncField() const
{
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (Fields[i].Kind == TFieldKind::AutoInc)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace qv
