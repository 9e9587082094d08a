#include "framework/db/Table.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/Database.h"
#include "framework/db/DatabaseErrorCode.h"
#include "framework/db/FieldConversion.h"
#include "framework/db/TableStore.h"

#include <algorithm>

namespace qv {

namespace {

// Statements are kept prepared while the table is open; the variety is small (one per origin,
// null pattern of the anchor and set of changed fields), this only bounds a pathological mix.
constexpr size_t MaxPreparedStatements = 64;

}  // namespace

TTable::TTable(TDatabase &database, QObject *parent) : TDataSet(parent), m_database(database) {}

TTable::TTable(std::unique_ptr<TDatabase> ownDatabase, QObject *parent)
    : TDataSet(parent), m_ownDatabase(std::move(ownDatabase)), m_database(*m_ownDatabase)
{
}

TTable::~TTable()
{
    closeFromDestructor();
}

void TTable::setTableName(const QString &tableName)
{
    if (active())
        throw EDatabaseError(_("Cannot change the table of an open dataset."));
    m_tableName = tableName;
    m_definition.reset();
}

void TTable::setIndexName(const QString &indexName)
{
    if (!active()) {
        m_indexName = indexName;
        return;
    }
    checkBrowseMode();
    m_order = std::make_unique<TRecordOrder>(m_database, *m_definition, indexName);
    m_indexName = indexName;
    m_rangeStart.clear();
    m_rangeEnd.clear();
    clearStatements();
    reload();
}

std::optional<TChangeMark> TTable::changeMark() const
{
    return m_database.changeMark();
}

bool TTable::exists()
{
    if (!m_definition && m_database.isOpen())
        m_definition = StoredTableDef(m_database, m_tableName);
    return m_definition.has_value();
}

const TTableDef &TTable::definition()
{
    if (!exists())
        throw EDatabaseError(Format(_("Table '%s' does not exist."), {m_tableName}));
    return *m_definition;
}

std::optional<QVariant> TTable::storedValue(const QString &fieldName)
{
    checkActive();
    const TRecordData *row = currentRow();
    if (!row)
        return std::nullopt;
    const TFieldDef &field = fieldByName(fieldName).definition();
    TBoundStatement &query =
        run(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(m_database.quoteIdentifier(field.Name), quotedTable(), rowKeyColumn()),
            {row->RowKey});
    std::optional<QVariant> value;
    if (query.next())
        value = m_database.fromStorage(field, query.value(0));
    query.finish();
    return value;
}

bool TTable::findKey(const QVariantList &values)
{
    checkActive();
    checkBrowseMode();
    TSqlCondition condition = narrowing();
    condition &= m_order->compare(keyValues(values), TKeyRelation::Equal);
    std::vector<TRecordData> found = select(condition, false, 0, 1);
    if (found.empty())
        return false;
    scrollToRows(std::move(found), 1);
    return true;
}

void TTable::findNearest(const QVariantList &values)
{
    checkActive();
    checkBrowseMode();
    std::vector<TRecordData> rows = readBeyond(keyValues(values), TKeyRelation::AtOrAfter, 0, 1);
    if (rows.empty())
        last();
    else
        scrollToRows(std::move(rows), 1);
}

void TTable::setRange(const QVariantList &start, const QVariantList &end)
{
    checkActive();
    checkBrowseMode();
    std::vector<QVariant> startKey = keyValues(start);
    std::vector<QVariant> endKey = keyValues(end);
    m_rangeStart = std::move(startKey);
    m_rangeEnd = std::move(endKey);
    restart();
}

void TTable::cancelRange()
{
    if (m_rangeStart.empty() && m_rangeEnd.empty())
        return;
    checkBrowseMode();
    m_rangeStart.clear();
    m_rangeEnd.clear();
    if (active())
        restart();
}

void TTable::setFilter(const QString &condition, const QVariantList &values)
{
    checkBrowseMode();
    m_filter = {condition.trimmed(), values};
    if (active() && m_filtered)
        restart();
}

void TTable::setFiltered(bool filtered)
{
    if (m_filtered == filtered)
        return;
    checkBrowseMode();
    m_filtered = filtered;
    if (active())
        restart();
}

std::vector<TFieldDef> TTable::openCursor()
{
    m_order = std::make_unique<TRecordOrder>(m_database, definition(), m_indexName);
    clearStatements();
    QStringList columns;
    if (m_definition->autoIncField() < 0)
        columns.append(rowKeyColumn());
    for (const TFieldDef &field : m_definition->Fields)
        columns.append(m_database.quoteIdentifier(field.Name));
    m_selectFrom =
        QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), quotedTable());
    return m_definition->Fields;
}

void TTable::closeCursor()
{
    // A restructure may change the definition before the next open.
    m_definition.reset();
    clearStatements();
    m_rangeStart.clear();
    m_rangeEnd.clear();
}

std::vector<TRecordData> TTable::readRows(const TRowRequest &request)
{
    using Origin = TRowRequest::Origin;
    const bool backwards = request.origin == Origin::End || request.origin == Origin::Before;
    if (request.origin == Origin::Start || request.origin == Origin::End)
        return select(narrowing(), backwards, request.skip, request.limit);
    TKeyRelation relation;
    if (request.origin == Origin::After)
        relation = request.includeAnchor ? TKeyRelation::AtOrAfter : TKeyRelation::After;
    else
        relation = request.includeAnchor ? TKeyRelation::AtOrBefore : TKeyRelation::Before;
    return readBeyond(m_order->keyOf(*request.anchor), relation, request.skip, request.limit);
}

std::vector<TRecordData> TTable::readBeyond(const std::vector<QVariant> &key, TKeyRelation relation,
                                            int skip, int limit)
{
    const bool backwards = relation == TKeyRelation::Before || relation == TKeyRelation::AtOrBefore;
    const TRecordOrder::TSplit parts = m_order->split(key, relation);
    TSqlCondition near = narrowing();
    near &= parts.near;
    std::vector<TRecordData> rows = select(near, backwards, skip, limit);
    if (!parts.far || (limit > 0 && int(rows.size()) >= limit))
        return rows;
    // The rest lies across the null boundary. When nothing came back, the skip may reach over.
    const int farSkip = skip > 0 && rows.empty() ? std::max(0, skip - count({near})) : 0;
    TSqlCondition far = narrowing();
    far &= *parts.far;
    std::vector<TRecordData> farRows =
        select(far, backwards, farSkip, limit > 0 ? limit - int(rows.size()) : 0);
    // Rows come in the dataset's order, and backwards the far part lies before the near one.
    if (backwards)
        std::swap(rows, farRows);
    rows.insert(rows.end(), std::make_move_iterator(farRows.begin()),
                std::make_move_iterator(farRows.end()));
    return rows;
}

int TTable::countRows(const TRecordData *from, const TRecordData *to)
{
    const std::vector<TSqlCondition> whole{TSqlCondition()};
    const std::vector<TSqlCondition> fromOn =
        from ? m_order->stretches(m_order->keyOf(*from), TKeyRelation::AtOrAfter) : whole;
    const std::vector<TSqlCondition> upTo =
        to ? m_order->stretches(m_order->keyOf(*to), TKeyRelation::Before) : whole;
    std::vector<TSqlCondition> parts;
    for (const TSqlCondition &start : fromOn) {
        for (const TSqlCondition &end : upTo) {
            TSqlCondition part = narrowing();
            part &= start;
            part &= end;
            parts.push_back(std::move(part));
        }
    }
    return count(parts);
}

int TTable::count(const std::vector<TSqlCondition> &conditions)
{
    QStringList counts;
    QVariantList values;
    for (const TSqlCondition &condition : conditions) {
        QString sql = QStringLiteral("(SELECT COUNT(*) FROM ") + quotedTable();
        if (!condition.isEmpty())
            sql += QStringLiteral(" WHERE ") + condition.Sql;
        counts.append(sql + u')');
        values += condition.Values;
    }
    TBoundStatement &query =
        run(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")), values);
    const int count = query.next() ? query.value(0).toInt() : 0;
    query.finish();
    return count;
}

std::optional<TRecordData> TTable::locateRow(const QStringList &fieldNames,
                                             const QVariantList &values, TLocateOptions options)
{
    const QString collation = m_database.collationName(
        options.testFlag(TLocateOption::CaseInsensitive) ? TTextCollation::IgnoreCase
                                                         : TTextCollation::CaseSensitive);
    TSqlCondition condition = narrowing();
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
        const TFieldDef field =
            SearchDefinition(m_definition->Fields[m_definition->fieldIndex(fieldNames[i])]);
        const QString column = m_database.quoteIdentifier(field.Name);
        const QVariant value = ConvertFieldValue(values[i], field);
        if (value.isNull()) {
            condition &= {column + QStringLiteral(" IS NULL"), {}};
        } else if (!HoldsText(field.Kind)) {
            condition &= {column + QStringLiteral(" = ?"), {m_database.toStorage(field, value)}};
        } else if (options.testFlag(TLocateOption::PartialKey)) {
            // Whatever begins with the value sorts at or after it: the first half lets an index
            // with the same collation find the place.
            const QString text = value.toString();
            condition &= {QStringLiteral("%1 COLLATE %2 >= ? AND substr(%1, 1, %3) COLLATE %2 = ?")
                              .arg(column, collation)
                              .arg(CharacterCount(text)),
                          {text, text}};
        } else {
            condition &= {column + QStringLiteral(" COLLATE ") + collation + QStringLiteral(" = ?"),
                          {value}};
        }
    }
    std::vector<TRecordData> found = select(condition, false, 0, 1);
    if (found.empty())
        return std::nullopt;
    return std::move(found.front());
}

TRecordData TTable::writeRow(const TRecordData *original, const std::vector<QVariant> &values)
{
    const std::vector<TFieldDef> &fields = m_definition->Fields;
    QStringList columns;
    QVariantList stored;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].Kind == TFieldKind::AutoInc)
            continue;
        if (original && original->Values[i] == values[i])
            continue;
        columns.append(m_database.quoteIdentifier(fields[i].Name));
        stored.append(m_database.toStorage(fields[i], values[i]));
    }
    if (!original) {
        const QString sql = columns.isEmpty()
                                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES RETURNING %2")
                                      .arg(quotedTable(), rowKeyColumn())
                                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                      .arg(quotedTable(), columns.join(QStringLiteral(", ")),
                                           QStringList(columns.size(), QStringLiteral("?"))
                                               .join(QStringLiteral(", ")),
                                           rowKeyColumn());
        TBoundStatement &query = run(sql, stored);
        const QVariant rowKey = query.next() ? query.value(0) : QVariant();
        query.finish();
        return readByKey(rowKey);
    }
    if (columns.isEmpty())
        return *original;
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
            .arg(quotedTable(), columns.join(QStringLiteral(" = ?, ")), rowKeyColumn());
    stored.append(original->RowKey);
    TBoundStatement &query = run(sql, stored);
    if (query.numRowsAffected() == 0)
        throw EDatabaseError(_("The record no longer exists: another user deleted it."));
    return readByKey(original->RowKey);
}

void TTable::deleteRow(const TRecordData &row)
{
    TBoundStatement &query =
        run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotedTable(), rowKeyColumn()),
            {row.RowKey});
    if (query.numRowsAffected() == 0)
        throw EDatabaseError(_("The record no longer exists: another user deleted it."));
}

QString TTable::quotedTable() const
{
    return m_database.quoteIdentifier(m_definition->Name);
}

QString TTable::rowKeyColumn() const
{
    const int autoInc = m_definition->autoIncField();
    return m_database.quoteIdentifier(autoInc >= 0 ? m_definition->Fields[autoInc].Name
                                                   : QString::fromLatin1(HiddenRowKey));
}

TSqlCondition TTable::narrowing() const
{
    TSqlCondition condition;
    if (!m_rangeStart.empty())
        condition &= m_order->compare(m_rangeStart, TKeyRelation::AtOrAfter);
    if (!m_rangeEnd.empty())
        condition &= m_order->compare(m_rangeEnd, TKeyRelation::AtOrBefore);
    if (m_filtered && !m_filter.isEmpty())
        condition &= {u'(' + m_filter.Sql + u')', m_filter.Values};
    return condition;
}

std::vector<QVariant> TTable::keyValues(const QVariantList &values) const
{
    const std::vector<int> &fields = m_order->indexFields();
    if (size_t(values.size()) > fields.size())
        throw EDatabaseError(Format(_("The index of table '%s' has %d fields, not %d."),
                                    {m_definition->Name, int(fields.size()), int(values.size())}));
    std::vector<QVariant> key;
    for (qsizetype i = 0; i < values.size(); ++i)
        key.push_back(
            ConvertFieldValue(values[i], SearchDefinition(m_definition->Fields[fields[i]])));
    return key;
}

std::vector<TRecordData> TTable::select(const TSqlCondition &condition, bool reversed, int skip,
                                        int limit)
{
    QString sql = m_selectFrom;
    if (!condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + condition.Sql;
    sql += QStringLiteral(" ORDER BY ") + m_order->orderBy(reversed);
    if (limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    else if (skip > 0 && m_database.engine() == TEngine::SQLite)
        sql += QStringLiteral(" LIMIT -1");
    if (skip > 0)
        sql += QStringLiteral(" OFFSET %1").arg(skip);

    // Jumps by a distance are one-off statements; everything else is read again and again.
    TBoundStatement &query = run(sql, condition.Values, skip == 0);
    std::vector<TRecordData> rows;
    if (limit > 0)
        rows.reserve(size_t(limit));
    while (query.next()) rows.push_back(readRecord(query));
    query.finish();
    if (reversed)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

TRecordData TTable::readRecord(const TBoundStatement &query) const
{
    const std::vector<TFieldDef> &fields = m_definition->Fields;
    const int autoInc = m_definition->autoIncField();
    const int first = autoInc < 0 ? 1 : 0;
    TRecordData row;
    row.Values.reserve(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
        QVariant stored = query.value(first + int(i));
        // Texts come back as they are kept; the other kinds need their program type.
        if (stored.isNull())
            row.Values.emplace_back();
        else if (fields[i].Kind == TFieldKind::ShortString && stored.typeId() == QMetaType::QString)
            row.Values.push_back(std::move(stored));
        else
            row.Values.push_back(m_database.fromStorage(fields[i], stored));
    }
    row.RowKey = autoInc < 0 ? query.value(0) : row.Values[autoInc];
    return row;
}

TRecordData TTable::readByKey(const QVariant &rowKey)
{
    std::optional<TRecordData> row = readStoredByKey(rowKey);
    if (!row)
        throw EDatabaseError(_("The record no longer exists: another user deleted it."));
    return std::move(*row);
}

std::optional<TRecordData> TTable::readStoredByKey(const QVariant &rowKey)
{
    std::vector<TRecordData> rows =
        select({rowKeyColumn() + QStringLiteral(" = ?"), {rowKey}}, false, 0, 1);
    if (rows.empty())
        return std::nullopt;
    return std::move(rows.front());
}

std::optional<TRecordData> TTable::readStoredRow(const TRecordData &row)
{
    return readStoredByKey(row.RowKey);
}

TBoundStatement &TTable::run(const QString &sql, const QVariantList &values, bool again)
{
    // A statement of this table may be the one that waits: the statements kept here must stay.
    RefuseWhileAwaitingAnswer(m_database);
    TBoundStatement *statement = nullptr;
    if (again) {
        auto found = m_statements.find(sql);
        if (found == m_statements.end()) {
            if (m_statements.size() >= MaxPreparedStatements)
                m_statements.clear();
            found = m_statements.emplace(sql, TBoundStatement(m_database, sql, true)).first;
        }
        statement = &found->second;
    } else {
        m_oneOff.emplace(m_database, sql, false);
        statement = &*m_oneOff;
    }
    bool done = statement->exec(values);
    while (!done && m_database.retryWhenBusy(statement->lastError()))
        done = statement->exec(values);
    if (!done)
        throw DatabaseFailure(
            m_database, statement->lastError(), tableName(),
            sql.startsWith(QLatin1String("SELECT")) ? TTableRight::Read : TTableRight::Change);
    return *statement;
}

void TTable::clearStatements()
{
    m_statements.clear();
    m_oneOff.reset();
}

std::unique_ptr<TTable> NewTable(TDatabase &database, const QString &tableName,
                                 const QString &indexName, bool open)
{
    auto table = std::make_unique<TTable>(database);
    table->setTableName(tableName);
    table->setIndexName(indexName);
    if (open && table->exists())
        table->open();
    return table;
}

std::unique_ptr<TTable> NewAppTable(const QString &tableName, const QString &indexName, bool open)
{
    if (!DataNexus)
        throw EDatabaseError(_("The application database is not set up."));
    return NewTable(DataNexus->dbApp, tableName, indexName, open);
}

}  // namespace qv
