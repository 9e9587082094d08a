#include "framework/db/RecordOrder.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "framework/db/Database.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/FieldConversion.h"

namespace qv {

namespace {

const TIndexDef &indexNamed(const TTableDef &table, const QString &name)
{
    for (const TIndexDef &index : table.Indexes) {
        if (index.Name.compare(name, Qt::CaseInsensitive) == 0)
            return index;
    }
    throw EDatabaseError(Format(_("Index '%s' not found in table '%s'."), {name, table.Name}));
}

bool travelsAfter(TKeyRelation relation)
{
    return relation == TKeyRelation::After || relation == TKeyRelation::AtOrAfter;
}

}  // namespace

TRecordOrder::TRecordOrder(const TDatabase &database, const TTableDef &table,
                           const QString &indexName)
    : m_database(database)
{
    const int rowKeyField = table.autoIncField();
    if (indexName.isEmpty()) {
        if (rowKeyField >= 0)
            addTerm(table, rowKeyField, TTextCollation::None, false);
    } else {
        for (const TIndexFieldDef &indexField : indexNamed(table, indexName).Fields) {
            const int field = table.fieldIndex(indexField.Field);
            if (field < 0)
                throw EDatabaseError(Format(_("Field '%s' not found."), {indexField.Field}));
            addTerm(table, field, indexField.Collation, indexField.Descending);
        }
    }
    for (const Term &term : m_terms) m_indexFields.push_back(term.Field);
    if (rowKeyField < 0)
        m_terms.push_back(
            {m_database.quoteIdentifier(QLatin1String(HiddenRowKey)), -1, {}, false, false});
    else if (m_terms.empty() || m_terms.back().Field != rowKeyField)
        addTerm(table, rowKeyField, TTextCollation::None, false);
}

void TRecordOrder::addTerm(const TTableDef &table, int field, TTextCollation collation,
                           bool descending)
{
    const TFieldDef &definition = table.Fields[size_t(field)];
    m_terms.push_back({m_database.collatedColumn(definition, collation), field,
                       SearchDefinition(definition), descending,
                       definition.Kind != TFieldKind::AutoInc});
}

QString TRecordOrder::orderBy(bool reversed) const
{
    // PostgreSQL puts null last by itself; SQLite must be told, but not about the row key: that
    // would keep it from reading the key's order from the index.
    const bool sqlite = m_database.engine() == TEngine::SQLite;
    QStringList terms;
    for (const Term &term : m_terms) {
        const bool descending = term.Descending != reversed;
        QString text = term.Expression;
        if (descending)
            text += QStringLiteral(" DESC");
        if (sqlite && term.Nullable)
            text += descending ? QStringLiteral(" NULLS FIRST") : QStringLiteral(" NULLS LAST");
        terms.append(text);
    }
    return terms.join(QStringLiteral(", "));
}

TSqlCondition TRecordOrder::compare(const std::vector<QVariant> &keyValues,
                                    TKeyRelation relation) const
{
    const TSplit parts = split(keyValues, relation);
    if (!parts.far)
        return parts.near;
    return {QStringLiteral("((%1) OR %2)").arg(parts.near.Sql, parts.far->Sql), parts.near.Values};
}

TRecordOrder::TSplit TRecordOrder::split(const std::vector<QVariant> &keyValues,
                                         TKeyRelation relation) const
{
    if (keyValues.empty() || relation == TKeyRelation::Equal)
        return {build(keyValues, relation, false), std::nullopt};
    const Term &first = m_terms.front();
    const bool towardLarger = travelsAfter(relation) != first.Descending;
    const bool fromNull = keyValues.front().isNull();
    // Nulls lie beyond every value toward the larger end, values beyond the nulls toward the
    // smaller one.
    if (fromNull == towardLarger)
        return {build(keyValues, relation, false), std::nullopt};
    return {build(keyValues, relation, true),
            TSqlCondition{first.Expression + (fromNull ? QStringLiteral(" IS NOT NULL")
                                                       : QStringLiteral(" IS NULL")),
                          {}}};
}

std::vector<TSqlCondition> TRecordOrder::stretches(const std::vector<QVariant> &keyValues,
                                                   TKeyRelation relation) const
{
    if (keyValues.empty() || relation == TKeyRelation::Equal)
        return {build(keyValues, relation, false)};
    const TSplit parts = split(keyValues, relation);
    std::vector<TSqlCondition> result = disjuncts(keyValues, relation, parts.far.has_value());
    if (parts.far)
        result.push_back(*parts.far);
    return result;
}

TSqlCondition TRecordOrder::build(const std::vector<QVariant> &keyValues, TKeyRelation relation,
                                  bool withinFirstTermClass) const
{
    if (relation == TKeyRelation::Equal) {
        TSqlCondition allEqual;
        for (size_t i = 0; i < std::min(keyValues.size(), m_terms.size()); ++i)
            allEqual &= equal(m_terms[i], keyValues[i]);
        return allEqual.isEmpty() ? TSqlCondition{QStringLiteral("1 = 1"), {}} : allEqual;
    }
    const std::vector<TSqlCondition> alternatives =
        disjuncts(keyValues, relation, withinFirstTermClass);
    const bool inclusive =
        relation == TKeyRelation::AtOrAfter || relation == TKeyRelation::AtOrBefore;
    if (alternatives.empty())
        return {inclusive ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0"), {}};

    QStringList sql;
    QVariantList values;
    for (const TSqlCondition &alternative : alternatives) {
        sql.append(alternative.Sql);
        values += alternative.Values;
    }
    TSqlCondition result;
    // The first term's bound alone lets the engine start at the right place in the index.
    const Term &first = m_terms.front();
    if (!keyValues.empty() && !keyValues[0].isNull()) {
        const bool towardLarger = travelsAfter(relation) != first.Descending;
        if (!towardLarger)
            result = {first.Expression + QStringLiteral(" <= ?"), {stored(first, keyValues[0])}};
        else if (withinFirstTermClass)
            result = {first.Expression + QStringLiteral(" >= ?"), {stored(first, keyValues[0])}};
    }
    result &= TSqlCondition{u'(' + sql.join(QStringLiteral(" OR ")) + u')', values};
    return result;
}

std::vector<TSqlCondition> TRecordOrder::disjuncts(const std::vector<QVariant> &keyValues,
                                                   TKeyRelation relation,
                                                   bool withinFirstTermClass) const
{
    const size_t count = std::min(keyValues.size(), m_terms.size());
    const bool after = travelsAfter(relation);
    std::vector<TSqlCondition> result;
    TSqlCondition leadingEqual;
    for (size_t i = 0; i < count; ++i) {
        if (const std::optional<TSqlCondition> beyondTerm =
                beyond(m_terms[i], keyValues[i], after, withinFirstTermClass && i == 0)) {
            TSqlCondition disjunct = leadingEqual;
            disjunct &= *beyondTerm;
            result.push_back(std::move(disjunct));
        }
        leadingEqual &= equal(m_terms[i], keyValues[i]);
    }
    const bool inclusive =
        relation == TKeyRelation::AtOrAfter || relation == TKeyRelation::AtOrBefore;
    if (inclusive && !leadingEqual.isEmpty())
        result.push_back(std::move(leadingEqual));
    return result;
}

std::vector<QVariant> TRecordOrder::keyOf(const TRecordData &row) const
{
    std::vector<QVariant> key;
    key.reserve(m_terms.size());
    for (const Term &term : m_terms)
        key.push_back(term.Field < 0 ? row.RowKey : row.Values[size_t(term.Field)]);
    return key;
}

QVariant TRecordOrder::stored(const Term &term, const QVariant &value) const
{
    return term.Field < 0 ? value : m_database.toStorage(term.Definition, value);
}

TSqlCondition TRecordOrder::equal(const Term &term, const QVariant &value) const
{
    if (value.isNull())
        return {term.Expression + QStringLiteral(" IS NULL"), {}};
    return {term.Expression + QStringLiteral(" = ?"), {stored(term, value)}};
}

std::optional<TSqlCondition> TRecordOrder::beyond(const Term &term, const QVariant &value,
                                                  bool after, bool withinClass) const
{
    const bool towardLarger = after != term.Descending;
    if (value.isNull()) {
        if (towardLarger || withinClass)
            return std::nullopt;
        return TSqlCondition{term.Expression + QStringLiteral(" IS NOT NULL"), {}};
    }
    if (!towardLarger)
        return TSqlCondition{term.Expression + QStringLiteral(" < ?"), {stored(term, value)}};
    if (withinClass || !term.Nullable)
        return TSqlCondition{term.Expression + QStringLiteral(" > ?"), {stored(term, value)}};
    return TSqlCondition{u'(' + term.Expression + QStringLiteral(" > ? OR ") + term.Expression +
                             QStringLiteral(" IS NULL)"),
                         {stored(term, value)}};
}

}  // namespace qv
