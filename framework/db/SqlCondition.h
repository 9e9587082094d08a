#pragma once

#include <QString>
#include <QVariantList>

class QSqlDriver;

namespace qv {

// A piece of WHERE clause with its "?" placeholders' values in order.
struct TSqlCondition {
    QString Sql;
    QVariantList Values;

    bool isEmpty() const { return Sql.isEmpty(); }
    // Joins with AND; an empty side leaves the other.
    TSqlCondition &operator&=(const TSqlCondition &other);
};

// The statement with each "?" outside quotes replaced by its value as the driver writes it as a
// literal (escaped by the driver, as for the values of its own prepared statements).
QString WithLiterals(const QString &sql, const QVariantList &values, const QSqlDriver &driver);

}  // namespace qv
