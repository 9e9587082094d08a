#pragma once

#include "framework/db/BoundStatement.h"
#include "framework/db/DataSet.h"

#include <QString>
#include <QVariantMap>

namespace qv {

class TDatabase;

// The records of a SELECT statement, read all at once and read-only. Columns of a table keep
// that table's field definitions; other columns take a kind from the value the engine gives.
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

    TDatabase &m_database;
    QString m_sql;
    QVariantMap m_params;
    std::vector<TRecordData> m_result;
};

}  // namespace qv
