#include "framework/db/SqlCondition.h"

namespace qv {

TSqlCondition &TSqlCondition::operator&=(const TSqlCondition &other)
{
    if (other.isEmpty())
        return *this;
    Sql = isEmpty() ? other.Sql : Sql + QStringLiteral(" AND ") + other.Sql;
    Values += other.Values;
    return *this;
}

}  // namespace qv
