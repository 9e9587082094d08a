/*
 * Runs a free-form SQL statement with named parameters and serves its rows to TDataSet from a
 * cache that is filled as far as each request needs. positionalSql turns :name markers into ?
 * placeholders and collects their values; run executes them and throws on failure. openCursor
 * works out each column's field definition, preferring the stored table's definition over one
 * inferred from the column's type. Rows enter m_result all at once or, with read-as-needed, only
 * as far as readRows, countRows or locateRow require. Each row's RowKey is its position, which the
 * row requests use as anchors.
 */
#include "framework/db/Query.h"

#include "framework/core/Translation.h"
#include "framework/db/Database.h"
#include "framework/db/DatabaseErrorCode.h"
#include "framework/db/FieldConversion.h"
#include "framework/db/TableStore.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>

#include <algorithm>
#include <limits>
#include <map>

namespace qv {

namespace {

TFieldKind kindOf(QMetaType type)
{
    switch (type.id()) {
        case QMetaType::Bool:
            return TFieldKind::Boolean;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return TFieldKind::Int32;
        // 64-bit integers (counts, sums) would not fit a 32-bit field.
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return TFieldKind::Double;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            return TFieldKind::DateTime;
        default:
            return TFieldKind::ShortString;
    }
}

// The field a column stands for when the engine does not name its table (the PostgreSQL driver
// does not): the column's own type, where numeric(19,4) is the type amounts are kept in.
TFieldDef inferredField(const QSqlField &column)
{
    TFieldDef field{column.name(), QString(), kindOf(column.metaType()), 0, 0, {}, false};
    // Only numeric(19,4) (length 19, precision 4) becomes Currency; other floating columns stay
    // Double, and a text column's declared length becomes its Units.
    if (field.Kind == TFieldKind::Double && column.length() == 19 && column.precision() == 4)
        field.Kind = TFieldKind::Currency;
    else if (field.Kind == TFieldKind::ShortString && column.length() > 0)
        field.Units = column.length();
    return field;
}

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

bool sameValue(const QVariant &stored, const QVariant &wanted, TFieldKind kind,
               TLocateOptions options)
{
    // A null value matches only a null.
    if (wanted.isNull() || stored.isNull())
        return wanted.isNull() && stored.isNull();
    // Non-text kinds compare exactly; the case and partial-key options apply only to text.
    if (!HoldsText(kind))
        return stored == wanted;
    const QString text = stored.toString();
    const QString key = wanted.toString();
    const Qt::CaseSensitivity sensitivity =
        options.testFlag(TLocateOption::CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (options.testFlag(TLocateOption::PartialKey))
        return text.startsWith(key, sensitivity);
    return text.compare(key, sensitivity) == 0;
}

}  // namespace

TQuery::TQuery(TDatabase &database, QObject *parent) : TDataSet(parent), m_database(database) {}

TQuery::~TQuery()
{
    closeFromDestructor();
}

void TQuery::setSql(const QString &sql)
{
    if (active())
        throw EDatabaseError(_("Cannot change the statement of an open query."));
    m_sql = sql;
}

void TQuery::setParamValue(const QString &name, const QVariant &value)
{
    // Names are stored with their colon so that they match the markers positionalSql cuts out;
    // "id" and ":id" set the same parameter.
    m_params.insert(name.startsWith(u':') ? name : u':' + name, value);
}

void TQuery::setReadAsNeeded(bool asNeeded)
{
    if (active())
        throw EDatabaseError(_("Cannot change the statement of an open query."));
    m_readAsNeeded = asNeeded;
}

int TQuery::execSql()
{
    return run().numRowsAffected();
}

TBoundStatement TQuery::run()
{
    QVariantList values;
    TBoundStatement query(m_database, positionalSql(m_sql, values), false);
    if (!query.exec(values))
        throw DatabaseFailure(m_database, query.lastError());
    return query;
}

QString TQuery::positionalSql(const QString &sql, QVariantList &values) const
{
    QString result;
    result.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // Inside quotes nothing is a parameter. A doubled quote closes the quoted part and opens
        // it again: 'it''s' still ends in the right state.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u':' && (i == 0 || sql[i - 1] != u':') && i + 1 < sql.size() &&
                   isNameCharacter(sql[i + 1])) {
            // ":name" stands for a value; "::type" is a PostgreSQL cast.
            qsizetype end = i + 1;
            while (end < sql.size() && isNameCharacter(sql[end])) ++end;
            // For "x = :id AND y::int" the result is "x = ? AND y::int" with one value. A marker
            // with no value set binds a default-constructed QVariant.
            values.append(m_params.value(sql.mid(i, end - i)));
            result += u'?';
            // The loop's increment then lands on the first character after the name.
            i = end - 1;
            continue;
        }
        result += c;
    }
    return result;
}

std::vector<TFieldDef> TQuery::openCursor()
{
    m_result.clear();
    m_readFailure.reset();
    auto statement = std::make_unique<TBoundStatement>(run());
    // The columns are known from the statement before any row is read.
    m_columns = fieldsOf(*statement);
    m_unread = std::move(statement);
    if (!m_readAsNeeded) {
        try {
            // If reading every row at once fails, the cursor is closed before the rethrow, so no
            // half-filled result remains.
            readAll();
        } catch (...) {
            closeCursor();
            throw;
        }
    }
    return m_columns;
}

void TQuery::readUpTo(size_t count)
{
    while (m_result.size() < count) {
        // A failure met earlier is thrown again on each later request that needs more rows than
        // were read.
        if (m_readFailure)
            throw DatabaseFailure(m_database, *m_readFailure);
        if (!m_unread)
            return;
        // At the end the statement is dropped. An error met there is kept and thrown on the loop's
        // next turn, after the rows read before it.
        if (!m_unread->next()) {
            if (m_unread->lastError().isValid())
                m_readFailure = m_unread->lastError();
            m_unread.reset();
            continue;
        }
        TRecordData row;
        // RowKey is the row's position in m_result, which the requests' anchors and counts depend
        // on.
        row.RowKey = int(m_result.size());
        row.Values.reserve(m_columns.size());
        for (size_t i = 0; i < m_columns.size(); ++i)
            row.Values.push_back(m_database.fromStorage(m_columns[i], m_unread->value(int(i))));
        m_result.push_back(std::move(row));
    }
}

void TQuery::readAll()
{
    readUpTo(std::numeric_limits<size_t>::max());
}

std::vector<TFieldDef> TQuery::fieldsOf(const TBoundStatement &query) const
{
    // Each named table's stored definition is looked up once per call, and a missing one is also
    // remembered, as nullopt.
    std::map<QString, std::optional<TTableDef>> tables;
    const QSqlRecord record = query.record();
    std::vector<TFieldDef> fields;
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        TFieldDef field = inferredField(column);
        if (!column.tableName().isEmpty()) {
            auto table = tables.find(column.tableName());
            if (table == tables.end())
                table =
                    tables
                        .emplace(column.tableName(), StoredTableDef(m_database, column.tableName()))
                        .first;
            const int index = table->second ? table->second->fieldIndex(column.name()) : -1;
            if (index >= 0) {
                // The stored field replaces the inferred one but keeps the column's name as the
                // query spells it.
                field = table->second->Fields[size_t(index)];
                field.Name = column.name();
            }
        }
        fields.push_back(field);
    }
    return fields;
}

void TQuery::closeCursor()
{
    m_unread.reset();
    m_readFailure.reset();
    m_result.clear();
}

void TQuery::readFor(const TRowRequest &request)
{
    using Origin = TRowRequest::Origin;
    switch (request.origin) {
        case Origin::Before:
            // Every record before the anchor is read already.
            return;
        case Origin::End:
            readAll();
            return;
        case Origin::Start:
        case Origin::After:
            break;
    }
    // With no limit, every row is read.
    if (request.limit <= 0) {
        readAll();
        return;
    }
    // After anchor key 9, skip 2 and limit 5, rows up to position 9+1+2+5 = 17 are asked for, so
    // readRows can return positions 12 to 16.
    const int first = request.origin == Origin::After ? request.anchor->RowKey.toInt() + 1 : 0;
    readUpTo(size_t(first + request.skip + request.limit));
}

std::vector<TRecordData> TQuery::readRows(const TRowRequest &request)
{
    readFor(request);
    using Origin = TRowRequest::Origin;
    const int size = int(m_result.size());
    // Forward from `begin`, or backward to just before `end`.
    int begin = 0;
    int end = size;
    switch (request.origin) {
        case Origin::Start:
            begin = request.skip;
            break;
        case Origin::End:
            // With 10 rows, End, skip 2 and limit 3, end is 8 and begin is 5, which gives
            // positions 5 to 7.
            end = size - request.skip;
            break;
        case Origin::After:
            begin = request.anchor->RowKey.toInt() + (request.includeAnchor ? 0 : 1) + request.skip;
            break;
        case Origin::Before:
            end = request.anchor->RowKey.toInt() + (request.includeAnchor ? 1 : 0) - request.skip;
            break;
    }
    const bool backwards = request.origin == Origin::End || request.origin == Origin::Before;
    if (request.limit > 0) {
        if (backwards)
            begin = std::max(begin, end - request.limit);
        else
            end = std::min(end, begin + request.limit);
    }
    // Clamping keeps a skip beyond the result, or an anchor near its end, from giving a range
    // outside m_result; such a request returns no rows.
    begin = std::clamp(begin, 0, size);
    end = std::clamp(end, begin, size);
    return {m_result.begin() + begin, m_result.begin() + end};
}

int TQuery::countRows(const TRecordData *from, const TRecordData *to)
{
    // Without an end row the whole result is read to count it. With one, both keys are positions
    // already in the cache.
    if (!to)
        readAll();
    const int begin = from ? from->RowKey.toInt() : 0;
    const int end = to ? to->RowKey.toInt() : int(m_result.size());
    return std::max(0, end - begin);
}

std::optional<TRecordData> TQuery::locateRow(const QStringList &fieldNames,
                                             const QVariantList &values, TLocateOptions options)
{
    struct Criterion {
        size_t column;
        TFieldKind kind;
        QVariant value;
    };
    std::vector<Criterion> criteria;
    for (qsizetype i = 0; i < fieldNames.size(); ++i) {
        // A field name with no matching column adds no criterion, so it does not restrict the
        // match.
        for (int column = 0; column < fieldCount(); ++column) {
            const TFieldDef &definition = field(column).definition();
            if (definition.Name != fieldNames[i])
                continue;
            criteria.push_back({size_t(column), definition.Kind,
                                ConvertFieldValue(values[i], SearchDefinition(definition))});
            break;
        }
    }
    // Every row is read, and the first row in order that meets all criteria is returned.
    readAll();
    for (const TRecordData &row : m_result) {
        const bool matches = std::all_of(criteria.begin(), criteria.end(), [&](const Criterion &c) {
            return sameValue(row.Values[c.column], c.value, c.kind, options);
        });
        if (matches)
            return row;
    }
    return std::nullopt;
}

}  // namespace qv
