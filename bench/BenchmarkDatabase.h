#pragma once

#include "framework/db/Database.h"
#include "framework/db/TableStore.h"
#include "labels/LabelTables.h"
#include "tests/support/PostgresTestServer.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace qv::bench {

// The label items table filled with `rows` items, on SQLite in a file under QV_BENCH_DIR (kept
// between runs) or in a database of the PostgreSQL cluster named by QV_TEST_PG_DIR. Item codes
// are "IC" and seven digits in an order unrelated to the numbers, so that the "Item Code" order
// is not the order of insertion.
class LabelsDatabase {
public:
    LabelsDatabase(TEngine engine, int rows) : m_rows(rows)
    {
        const QString connection = QStringLiteral("bench_%1_%2").arg(int(engine)).arg(rows);
        m_database = std::make_unique<TDatabase>(connection);
        if (engine == TEngine::SQLite) {
            const QString folder = qEnvironmentVariable("QV_BENCH_DIR", QDir::tempPath());
            QDir().mkpath(folder);
            m_database->configureSQLite(folder + QStringLiteral("/labels-%1.db").arg(rows));
        } else {
            const QString name = QStringLiteral("qvbench_%1").arg(rows);
            if (!hasDatabase(name))
                check(test::PostgresTestServer::execute({"CREATE DATABASE " + name}));
            m_database->configurePostgreSQL(test::PostgresTestServer::host(),
                                            test::PostgresTestServer::port(), name,
                                            test::PostgresTestServer::user());
        }
        QString error;
        if (!m_database->open(error))
            throw std::runtime_error(error.toStdString());
        fill();
    }

    TDatabase &database() { return *m_database; }
    int rows() const { return m_rows; }

    // The code of item n (0 to rows - 1) in code order.
    static QString code(int n) { return QStringLiteral("IC%1").arg(n, 7, 10, QLatin1Char('0')); }

    static bool postgresAvailable() { return test::PostgresTestServer::available(); }

private:
    static void check(const QString &error)
    {
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    }

    static bool hasDatabase(const QString &name)
    {
        return test::PostgresTestServer::execute(
                   {"DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_database WHERE datname = '" +
                    name + "') THEN RAISE EXCEPTION 'missing'; END IF; END $$"})
            .isEmpty();
    }

    void run(const QString &sql)
    {
        QSqlQuery query(m_database->connection());
        if (!query.exec(sql))
            throw std::runtime_error((sql + ": " + query.lastError().text()).toStdString());
    }

    int count()
    {
        QSqlQuery query(m_database->connection());
        return query.exec(QStringLiteral("SELECT COUNT(*) FROM \"QVLabels\"")) && query.next()
                   ? query.value(0).toInt()
                   : -1;
    }

    void fill()
    {
        QString error;
        if (!CreateTable(*m_database, LabelsTableDef(), error))
            throw std::runtime_error(error.toStdString());
        if (count() == m_rows) {
            markAllVisible();
            return;
        }
        run(QStringLiteral("DELETE FROM \"QVLabels\""));
        const bool sqlite = m_database->engine() == TEngine::SQLite;
        QStringList fields;
        QStringList values;
        for (int n = 1; n <= 15; ++n) {
            fields << QStringLiteral("\"Field%1\"").arg(n);
            values << QStringLiteral("'Field %1 of item ' || x").arg(n);
        }
        // 7919 is prime to every count of ten's powers: the codes are a shuffle of 0..rows-1.
        const QString shuffled =
            QStringLiteral("(CAST(x AS bigint) * 7919) % ") + QString::number(m_rows);
        const QString codeExpression =
            sqlite
                ? QStringLiteral("printf('IC%07d', ") + shuffled + u')'
                : QStringLiteral("'IC' || lpad((") + shuffled + QStringLiteral(")::text, 7, '0')");
        const QString numbers =
            sqlite ? QStringLiteral(
                         "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s "
                         "WHERE x < %1) ")
                         .arg(m_rows)
                   : QString();
        const QString source = sqlite
                                   ? QStringLiteral("s")
                                   : QStringLiteral("generate_series(1, %1) AS s(x)").arg(m_rows);
        run(numbers +
            QStringLiteral("INSERT INTO \"QVLabels\" (\"ItemCode\", \"Description\", \"Weight\", "
                           "\"Multiplier\", %1, \"Barcode\", \"ImageFile\") SELECT %2, "
                           "'Description of item ' || x, (x % 1000) * 0.5, 1, %3, "
                           "'4006381' || x, 'image' || x || '.png' FROM %4")
                .arg(fields.join(", "), codeExpression, values.join(", "), source));
        run(sqlite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE \"QVLabels\""));
        markAllVisible();
    }

    // The visibility map lets PostgreSQL count from an index without reading the table, as it
    // does in a shop once autovacuum has passed. A vacuum in the first seconds after the fill
    // leaves the map empty, so it is repeated until the map covers the table.
    void markAllVisible()
    {
        if (m_database->engine() != TEngine::PostgreSQL)
            return;
        for (int attempt = 0; attempt < 30; ++attempt) {
            run(QStringLiteral("VACUUM \"QVLabels\""));
            QSqlQuery query(m_database->connection());
            if (query.exec(QStringLiteral("SELECT relallvisible >= relpages FROM pg_class "
                                          "WHERE relname = 'QVLabels'")) &&
                query.next() && query.value(0).toBool())
                return;
            QThread::msleep(500);
        }
        std::fprintf(stderr, "The visibility map of QVLabels is still incomplete.\n");
    }

    int m_rows;
    std::unique_ptr<TDatabase> m_database;
};

}  // namespace qv::bench
