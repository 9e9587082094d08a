#pragma once

#include <QString>
#include <QVariantList>

namespace qv {

// A piece of WHERE clause with its "?" placeholders' values in order.
struct TSqlCondition {
    QString Sql;
    QVariantList Values;

    bool isEmpty() const { return Sql.isEmpty(); }
    bool operator==(const TSqlCondition &) const = default;
    // Joins with AND; an empty side leaves the other.
    TSqlCondition &operator&=(const TSqlCondition &other);
};

}  // namespace qv
