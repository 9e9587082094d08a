#pragma once

#include "framework/db/BoundStatement.h"
#include "framework/db/DataSet.h"

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace qv {

class TDatabase;

// The records of a SELECT statement, read-only: all read when it opens, or, read as needed, as
// far as they are asked for. Columns of a table keep that table's field definitions; other
// columns take a kind from the value the engine gives. A row the engine cannot give fails the
// read (EDatabaseError), then and at every later read past it.
class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(TDatabase &database, QObject *parent = nullptr);
    ~TQuery() override;

    // Only while closed.
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    // For the placeholder ":name" of the statement.
    void setParamValue(const QString &name, const QVariant &value);
    // Reads only the records asked for so far, so that the first come at once however many the
    // statement gives; counting, searching and going to the last read the rest. Meanwhile the
    // statement stays open on the connection (on SQLite it keeps a read lock, and changes made
    // through the same connection may show in the records not read yet); it lets go once the
    // last record is read or the query closes. Only while closed.
    void setReadAsNeeded(bool asNeeded);

    // Runs a statement that returns no records; the number of records it changed. Throws
    // EDatabaseError when the engine refuses it.
    int execSql();

protected:
    std::vector<TFieldDef> openCursor() override;
    void closeCursor() override;
    std::vector<TRecordData> readRows(const TRowRequest &request) override;
    int countRows(const TRecordData *from, const TRecordData *to) override;
    std::optional<TRecordData> locateRow(const QStringList &fieldNames, const QVariantList &values,
                                         TLocateOptions options) override;

private:
    TBoundStatement run();
    // The statement with "?" for its ":name" placeholders, whose values go to values in order.
    QString positionalSql(const QString &sql, QVariantList &values) const;
    std::vector<TFieldDef> fieldsOf(const TBoundStatement &query) const;
    // Reads on until that many records are read or the statement has no more.
    void readUpTo(size_t count);
    void readAll();
    // Reads on as far as the request reaches.
    void readFor(const TRowRequest &request);

    TDatabase &m_database;
    QString m_sql;
    QVariantMap m_params;
    bool m_readAsNeeded = false;
    std::vector<TFieldDef> m_columns;
    // The records read so far; while the statement has more, it stays open.
    std::vector<TRecordData> m_result;
    std::unique_ptr<TBoundStatement> m_unread;
    std::optional<QSqlError> m_readFailure;
};

}  // namespace qv
