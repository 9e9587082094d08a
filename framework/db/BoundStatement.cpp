#include "framework/db/BoundStatement.h"

#include "framework/core/Translation.h"
#include "framework/db/Database.h"
#include "framework/db/FieldValue.h"
#include "framework/db/PgValue.h"
#include "framework/db/ServerWait.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

#include <libpq-fe.h>

namespace qv {

namespace {

// A parameter as libpq takes it: its text and, where the statement alone would leave it open,
// its type. Texts and dates stay untyped, as quoted literals were: the column they meet gives
// their type.
struct PgParameter {
    QByteArray Text;
    Oid Type = 0;
    bool Null = false;
};

PgParameter ToPgParameter(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {{}, 0, true};
    switch (value.typeId()) {
        case QMetaType::Bool:
            return {value.toBool() ? "true" : "false", BoolType};
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return {QByteArray::number(value.toLongLong()), Int8Type};
        case QMetaType::ULongLong:
            return {QByteArray::number(value.toULongLong()), NumericType};
        case QMetaType::Double:
        case QMetaType::Float:
            return {QByteArray::number(value.toDouble(), 'g', 17), Float8Type};
        case QMetaType::QDateTime:
            return {value.toDateTime().toString(Qt::ISODateWithMs).toUtf8()};
        case QMetaType::QDate:
            return {value.toDate().toString(Qt::ISODate).toUtf8()};
        case QMetaType::QByteArray:
            return {value.toByteArray().toHex().prepend("\\x"), ByteaType};
        default:
            return {WithoutNulCharacters(value.toString()).toUtf8()};
    }
}

QMetaType MetaTypeOf(Oid type)
{
    switch (type) {
        case BoolType:
            return QMetaType::fromType<bool>();
        case Int2Type:
        case Int4Type:
            return QMetaType::fromType<int>();
        case Int8Type:
        case OidType:
            return QMetaType::fromType<qlonglong>();
        case Float4Type:
        case Float8Type:
        // A number to the column's description, though its values come as exact decimal text.
        case NumericType:
            return QMetaType::fromType<double>();
        case DateType:
            return QMetaType::fromType<QDate>();
        case TimeType:
            return QMetaType::fromType<QTime>();
        case TimestampType:
        case TimestampTzType:
            return QMetaType::fromType<QDateTime>();
        case ByteaType:
            return QMetaType::fromType<QByteArray>();
        default:
            return QMetaType::fromType<QString>();
    }
}

}  // namespace

QSqlError AwaitingAnswerError()
{
    return QSqlError(QString(), _("The database server has not answered an earlier request yet."),
                     QSqlError::ConnectionError);
}

QString NumberedPlaceholders(const QString &sql)
{
    QString result;
    result.reserve(sql.size() + 16);
    QChar quote;
    int next = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            result += u'$' + QString::number(++next);
            continue;
        }
        result += c;
    }
    return result;
}

void TBoundStatement::PgResultDeleter::operator()(pg_result *result) const
{
    PQclear(result);
}

TBoundStatement::TBoundStatement(const TDatabase &database, const QString &sql, bool keepPrepared)
    : m_database(&database),
      m_postgreSQL(database.engine() == TEngine::PostgreSQL),
      m_sql(sql),
      m_query(database.connection())
{
    if (m_postgreSQL) {
        m_numberedSql = NumberedPlaceholders(sql).toUtf8();
        return;
    }
    m_query.setForwardOnly(true);
    if (!keepPrepared)
        return;
    m_prepared = m_query.prepare(sql);
    if (!m_prepared)
        m_error = m_query.lastError();
}

TBoundStatement::~TBoundStatement() = default;
TBoundStatement::TBoundStatement(TBoundStatement &&) noexcept = default;
TBoundStatement &TBoundStatement::operator=(TBoundStatement &&) noexcept = default;

bool TBoundStatement::exec(const QVariantList &values)
{
    if (m_postgreSQL)
        return execPostgreSQL(values);
    if (!m_prepared && !m_query.prepare(m_sql)) {
        m_error = m_query.lastError();
        return false;
    }
    for (qsizetype i = 0; i < values.size(); ++i) m_query.bindValue(int(i), values[i]);
    if (m_query.exec())
        return true;
    m_error = m_query.lastError();
    m_query.finish();
    return false;
}

bool TBoundStatement::execPostgreSQL(const QVariantList &values)
{
    // This very statement may be the one that waits: nothing of it may change.
    if (m_database->awaitingAnswer()) {
        m_error = AwaitingAnswerError();
        return false;
    }
    m_result.reset();
    m_row = -1;
    PGconn *connection = PostgreSQLHandle(*m_database);
    if (!connection) {
        m_error = QSqlError(QString(), _("The database is not open."), QSqlError::ConnectionError);
        return false;
    }
    std::vector<PgParameter> parameters;
    parameters.reserve(size_t(values.size()));
    for (const QVariant &value : values) parameters.push_back(ToPgParameter(value));
    std::vector<Oid> types;
    std::vector<const char *> texts;
    for (const PgParameter &parameter : parameters) {
        types.push_back(parameter.Type);
        texts.push_back(parameter.Null ? nullptr : parameter.Text.constData());
    }
    if (!PQsendQueryParams(connection, m_numberedSql.constData(), int(parameters.size()),
                           types.data(), texts.data(), nullptr, nullptr, 0)) {
        m_error = QSqlError(QString(), QString::fromUtf8(PQerrorMessage(connection)).trimmed(),
                            QSqlError::StatementError);
        return false;
    }
    // One statement has one result; the connection takes the next statement once the end of the
    // results has been read too.
    while (true) {
        if (!AwaitServerAnswer(*m_database)) {
            m_result.reset();
            m_error = QSqlError(QString(), _("The database server did not answer."),
                                QSqlError::ConnectionError);
            return false;
        }
        PGresult *result = PQgetResult(connection);
        if (!result)
            break;
        if (m_result)
            PQclear(result);
        else
            m_result.reset(result);
    }
    const ExecStatusType status = m_result ? PQresultStatus(m_result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return true;
    // The SQLSTATE travels as the native code, as Qt's driver reports it, so that failures are
    // told apart by code and never by the translated message.
    const char *state = m_result ? PQresultErrorField(m_result.get(), PG_DIAG_SQLSTATE) : nullptr;
    m_error = QSqlError(QString(),
                        QString::fromUtf8(m_result ? PQresultErrorMessage(m_result.get())
                                                   : PQerrorMessage(connection))
                            .trimmed(),
                        QSqlError::StatementError, QString::fromLatin1(state ? state : ""));
    m_result.reset();
    return false;
}

bool TBoundStatement::next()
{
    if (!m_postgreSQL) {
        if (m_query.next())
            return true;
        // A row the engine failed to compute is not the end of the rows.
        if (m_query.lastError().isValid())
            m_error = m_query.lastError();
        return false;
    }
    if (!m_result || m_row + 1 >= PQntuples(m_result.get()))
        return false;
    ++m_row;
    return true;
}

QVariant TBoundStatement::value(int column) const
{
    if (!m_postgreSQL)
        return m_query.value(column);
    const Oid type = PQftype(m_result.get(), column);
    if (PQgetisnull(m_result.get(), m_row, column))
        return QVariant(MetaTypeOf(type));
    return PgTextValue(PQgetvalue(m_result.get(), m_row, column),
                       PQgetlength(m_result.get(), m_row, column), type);
}

int TBoundStatement::columnCount() const
{
    if (!m_postgreSQL)
        return m_query.record().count();
    return m_result ? PQnfields(m_result.get()) : 0;
}

QSqlRecord TBoundStatement::record() const
{
    if (!m_postgreSQL)
        return m_query.record();
    QSqlRecord record;
    for (int column = 0; column < columnCount(); ++column) {
        const Oid type = PQftype(m_result.get(), column);
        QSqlField field(QString::fromUtf8(PQfname(m_result.get(), column)), MetaTypeOf(type));
        // Type modifiers carry the declared sizes: varchar(n) as n + 4, numeric(p,s) as
        // (p << 16 | s) + 4.
        const int modifier = PQfmod(m_result.get(), column);
        if (type == NumericType && modifier >= 4) {
            field.setLength(((modifier - 4) >> 16) & 0xffff);
            field.setPrecision((modifier - 4) & 0xffff);
        } else if (modifier >= 4) {
            field.setLength(modifier - 4);
        }
        record.append(field);
    }
    return record;
}

int TBoundStatement::numRowsAffected() const
{
    if (!m_postgreSQL)
        return m_query.numRowsAffected();
    return m_result ? QByteArray(PQcmdTuples(m_result.get())).toInt() : -1;
}

void TBoundStatement::finish()
{
    if (m_postgreSQL) {
        m_result.reset();
        m_row = -1;
    } else {
        m_query.finish();
    }
}

}  // namespace qv
