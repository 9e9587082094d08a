#pragma once

#include "framework/db/BoundStatement.h"
#include "framework/db/DataSet.h"
#include "framework/db/RecordOrder.h"
#include "framework/db/SqlCondition.h"
#include "framework/db/TableDef.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>

namespace qv {

class TDatabase;

// The records of one table in the order of one of its indexes. A range (on the index's fields)
// and a filter (an SQL condition over field names) narrow the records independently.
class TTable : public TDataSet {
    Q_OBJECT
public:
    explicit TTable(TDatabase &database, QObject *parent = nullptr);
    ~TTable() override;

    TDatabase &database() const { return m_database; }
    // Only while closed.
    void setTableName(const QString &tableName);
    const QString &tableName() const { return m_tableName; }
    // Empty for the primary order: the AutoInc field, else the order of insertion. On an open
    // table the current record stays current; a range ends, since it was on the old index.
    void setIndexName(const QString &indexName);
    const QString &indexName() const { return m_indexName; }

    // The table can be opened: its definition is stored (kept until the table closes).
    bool exists();
    // The definition stored with the table; throws EDatabaseError when there is none.
    const TTableDef &definition();

    // The field of the current record as it is stored now, read apart from the records held; none
    // when there is no current record or it is no longer stored.
    std::optional<QVariant> storedValue(const QString &fieldName);

    // The first record whose leading index fields equal the values; false leaves the cursor.
    bool findKey(const QVariantList &values);
    // The first record whose leading index fields come at or after the values, else the last.
    void findNearest(const QVariantList &values);
    // Records whose leading index fields lie between start and end, both included; an empty
    // start or end leaves that side open.
    void setRange(const QVariantList &start, const QVariantList &end);
    void cancelRange();
    // "?" in the condition stand for the values, in order. The condition applies while the table
    // is filtered.
    void setFilter(const QString &condition, const QVariantList &values = {});
    const QString &filter() const { return m_filter.Sql; }
    const TSqlCondition &filterCondition() const { return m_filter; }
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }

    using TDataSet::fetchAll;
    using TDataSet::setFetchAll;
    using TDataSet::setWindowSize;
    using TDataSet::windowSize;

protected:
    // For a table in a database of its own, which lives as long as the table.
    TTable(std::unique_ptr<TDatabase> ownDatabase, QObject *parent);

    std::vector<TFieldDef> openCursor() override;
    void closeCursor() override;
    std::vector<TRecordData> readRows(const TRowRequest &request) override;
    int countRows(const TRecordData *from, const TRecordData *to) override;
    std::optional<TRecordData> locateRow(const QStringList &fieldNames, const QVariantList &values,
                                         TLocateOptions options) override;
    bool canModify() const override { return true; }
    std::optional<TChangeMark> changeMark() const override;
    TRecordData writeRow(const TRecordData *original, const std::vector<QVariant> &values) override;
    void deleteRow(const TRecordData &row) override;
    std::optional<TRecordData> readStoredRow(const TRecordData &row) override;

private:
    QString quotedTable() const;
    QString rowKeyColumn() const;
    // The range and the filter.
    TSqlCondition narrowing() const;
    std::vector<QVariant> keyValues(const QVariantList &values) const;
    // The records beyond a key, in the dataset's order.
    std::vector<TRecordData> readBeyond(const std::vector<QVariant> &key, TKeyRelation relation,
                                        int skip, int limit);
    // The records of all the conditions, which exclude each other.
    int count(const std::vector<TSqlCondition> &conditions);
    std::vector<TRecordData> select(const TSqlCondition &condition, bool reversed, int skip,
                                    int limit);
    TRecordData readRecord(const TBoundStatement &query) const;
    TRecordData readByKey(const QVariant &rowKey);
    std::optional<TRecordData> readStoredByKey(const QVariant &rowKey);
    // Runs the statement with the values for its "?"; again: it will run again, so SQLite keeps
    // it prepared.
    TBoundStatement &run(const QString &sql, const QVariantList &values, bool again = true);
    void clearStatements();

    std::unique_ptr<TDatabase> m_ownDatabase;
    TDatabase &m_database;
    QString m_tableName;
    QString m_indexName;
    std::optional<TTableDef> m_definition;
    std::unique_ptr<TRecordOrder> m_order;
    QString m_selectFrom;
    std::vector<QVariant> m_rangeStart;
    std::vector<QVariant> m_rangeEnd;
    TSqlCondition m_filter;
    bool m_filtered = false;
    std::map<QString, TBoundStatement> m_statements;
    std::optional<TBoundStatement> m_oneOff;
};

// A table on the database, without owner; opened when open is set and the table exists.
std::unique_ptr<TTable> NewTable(TDatabase &database, const QString &tableName,
                                 const QString &indexName, bool open);
// The same on the application database.
std::unique_ptr<TTable> NewAppTable(const QString &tableName, const QString &indexName, bool open);

}  // namespace qv
