#pragma once

#include "framework/db/SqlCondition.h"
#include "framework/db/TableDef.h"

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace qv {

class TDatabase;
struct TRecordData;

enum class TKeyRelation { Equal, Before, AtOrBefore, After, AtOrAfter };

// The order of a table's records by one of its indexes (or by the row key for none), with the
// row key last so that every record has its own place. Null sorts after every value, as the
// indexes of both engines keep it. The SQL compares with the index's collations, so both engines
// agree on order and equality.
class TRecordOrder {
public:
    // The records beyond a key split where they cross from values to nulls of the first field
    // (or back): each part alone reads straight along the index. far, when there is one, comes
    // after near in the direction of travel.
    struct TSplit {
        TSqlCondition near;
        std::optional<TSqlCondition> far;
    };

    // Throws EDatabaseError when the table has no index of that name.
    TRecordOrder(const TDatabase &database, const TTableDef &table, const QString &indexName);

    // The fields of the index (the row key's field for the primary order).
    const std::vector<int> &indexFields() const { return m_indexFields; }
    QString orderBy(bool reversed) const;
    // Compares the first keyValues.size() terms of the order with the values (program values
    // of those terms' fields; for the hidden row key, the key itself).
    TSqlCondition compare(const std::vector<QVariant> &keyValues, TKeyRelation relation) const;
    TSplit split(const std::vector<QVariant> &keyValues, TKeyRelation relation) const;
    // The same records as compare, as conditions that exclude each other and each read one
    // stretch of the index alone, so that counting them compares each entry with one bound
    // (PostgreSQL can count them from the index without reading the table).
    std::vector<TSqlCondition> stretches(const std::vector<QVariant> &keyValues,
                                         TKeyRelation relation) const;
    // The values of every term of the order for a record.
    std::vector<QVariant> keyOf(const TRecordData &row) const;

private:
    struct Term {
        QString Expression;
        int Field;  // -1 for the hidden row key
        TFieldDef Definition;
        bool Descending;
        // The row key never is.
        bool Nullable;
    };

    void addTerm(const TTableDef &table, int field, TTextCollation collation, bool descending);
    TSqlCondition build(const std::vector<QVariant> &keyValues, TKeyRelation relation,
                        bool withinFirstTermClass) const;
    // The alternatives build joins with OR: a record comes beyond the key first at one term.
    std::vector<TSqlCondition> disjuncts(const std::vector<QVariant> &keyValues,
                                         TKeyRelation relation, bool withinFirstTermClass) const;
    QVariant stored(const Term &term, const QVariant &value) const;
    TSqlCondition equal(const Term &term, const QVariant &value) const;
    // The records beyond the value in the direction of travel; nothing when there are none.
    // withinClass keeps to the value's side of the null boundary.
    std::optional<TSqlCondition> beyond(const Term &term, const QVariant &value, bool after,
                                        bool withinClass) const;

    const TDatabase &m_database;
    std::vector<Term> m_terms;
    std::vector<int> m_indexFields;
};

}  // namespace qv
