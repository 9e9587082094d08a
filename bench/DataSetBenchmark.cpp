// The dataset layer beside the same work done with plain QSqlQuery statements, on the label
// items table of 100,000 and 1,000,000 rows, on SQLite and on PostgreSQL over loopback.
//
//   dataset_benchmark [Google Benchmark options]
//   QV_BENCH_DIR       folder of the SQLite files (kept between runs)
//   QV_TEST_PG_DIR     folder of a running tests/support/postgres-test-server.sh cluster
//   QV_BENCH_ROWS      table sizes, default "100000,1000000"
//
// After the usual report comes a table of the ratios dataset / plain.

#include "bench/BenchmarkDatabase.h"
#include "framework/db/Table.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <functional>
#include <map>

namespace qv::bench {
namespace {

constexpr const char *CodeIndex = "Item Code";
constexpr int FirstRows = 50;
constexpr int ScrollRows = 1000;

QString engineName(TEngine engine)
{
    return engine == TEngine::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

// The statements a developer would write by hand for the same reads.
class PlainStatements {
public:
    explicit PlainStatements(TDatabase &database) : m_database(database)
    {
        const TTableDef table = LabelsTableDef();
        QStringList columns;
        for (const TFieldDef &field : table.Fields) columns << database.quoteIdentifier(field.Name);
        m_columns = int(columns.size());
        m_select = "SELECT " + columns.join(", ") + " FROM \"QVLabels\" ";
        m_code = database.collatedColumn(table.Fields[size_t(table.fieldIndex("ItemCode"))],
                                         TTextCollation::CaseSensitive);
    }

    QString ordered(const QString &where, bool descending, int limit) const
    {
        const QString direction = descending ? " DESC" : "";
        return m_select + where + " ORDER BY " + m_code + direction + ", \"LabelNo\"" + direction +
               " LIMIT " + QString::number(limit);
    }
    QString codeColumn() const { return m_code; }

    QSqlQuery prepare(const QString &sql) const
    {
        QSqlQuery query(m_database.connection());
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw std::runtime_error(query.lastError().text().toStdString());
        return query;
    }

    // Runs the prepared query, or the statement given, and reads every value of every row.
    int readAll(QSqlQuery &query, const QString &statement = {}) const
    {
        if (!(statement.isEmpty() ? query.exec() : query.exec(statement)))
            throw std::runtime_error(query.lastError().text().toStdString());
        int rows = 0;
        while (query.next()) {
            for (int i = 0; i < m_columns; ++i) benchmark::DoNotOptimize(query.value(i));
            ++rows;
        }
        query.finish();
        return rows;
    }

private:
    TDatabase &m_database;
    QString m_select;
    QString m_code;
    int m_columns = 0;
};

void readRecord(const TDataSet &dataSet)
{
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        benchmark::DoNotOptimize(dataSet.field(i).value());
}

// Codes to look for, spread over the table; the same sequence for both sides.
QStringList sampleCodes(int rows)
{
    QRandomGenerator random(2024);
    QStringList codes;
    for (int i = 0; i < 256; ++i) codes << LabelsDatabase::code(int(random.bounded(rows)));
    return codes;
}

using Work = std::function<void(benchmark::State &, LabelsDatabase &)>;

void openAndReadFirstRowsDataSet(benchmark::State &state, LabelsDatabase &data)
{
    for (auto _ : state) {
        auto table = NewTable(data.database(), LabelsTableName, CodeIndex, true);
        for (int i = 0; i < FirstRows; ++i, table->next()) readRecord(*table);
    }
}

void openAndReadFirstRowsPlain(benchmark::State &state, LabelsDatabase &data)
{
    PlainStatements plain(data.database());
    const QString statement = plain.ordered({}, false, FirstRows);
    for (auto _ : state) {
        QSqlQuery query(data.database().connection());
        query.setForwardOnly(true);
        plain.readAll(query, statement);
    }
}

// Looks each sample code up; nearest searches look for the code without its last digit.
void lookUpDataSet(benchmark::State &state, LabelsDatabase &data, bool nearest)
{
    const QStringList codes = sampleCodes(data.rows());
    auto table = NewTable(data.database(), LabelsTableName, CodeIndex, true);
    int i = 0;
    for (auto _ : state) {
        const QString code = codes[i++ % codes.size()];
        if (nearest)
            table->findNearest({code.chopped(1)});
        else if (!table->locate("ItemCode", {code}))
            state.SkipWithError("an item code was not found");
        readRecord(*table);
    }
}

void lookUpPlain(benchmark::State &state, LabelsDatabase &data, bool nearest)
{
    const QStringList codes = sampleCodes(data.rows());
    PlainStatements plain(data.database());
    QSqlQuery query = plain.prepare(
        plain.ordered("WHERE " + plain.codeColumn() + (nearest ? " >= ?" : " = ?"), false, 1));
    int i = 0;
    for (auto _ : state) {
        const QString code = codes[i++ % codes.size()];
        query.bindValue(0, nearest ? code.chopped(1) : code);
        if (plain.readAll(query) != 1)
            state.SkipWithError("an item code was not found");
    }
}

void lastDataSet(benchmark::State &state, LabelsDatabase &data)
{
    auto table = NewTable(data.database(), LabelsTableName, CodeIndex, true);
    for (auto _ : state) {
        table->last();
        readRecord(*table);
    }
}

void lastPlain(benchmark::State &state, LabelsDatabase &data)
{
    PlainStatements plain(data.database());
    const QString statement = plain.ordered({}, true, 1);
    QSqlQuery query(data.database().connection());
    query.setForwardOnly(true);
    for (auto _ : state) plain.readAll(query, statement);
}

void scrollDataSet(benchmark::State &state, LabelsDatabase &data)
{
    auto table = NewTable(data.database(), LabelsTableName, CodeIndex, true);
    for (auto _ : state) {
        table->first();
        for (int i = 0; i < ScrollRows; ++i) {
            table->next();
            readRecord(*table);
        }
    }
}

void scrollPlain(benchmark::State &state, LabelsDatabase &data)
{
    PlainStatements plain(data.database());
    const QString statement = plain.ordered({}, false, ScrollRows + 1);
    QSqlQuery query(data.database().connection());
    query.setForwardOnly(true);
    for (auto _ : state) plain.readAll(query, statement);
}

// Keeps the mean time of each benchmark to print the ratios once all have run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Plain text: the report is kept in a file.
    RatioReporter() : ConsoleReporter(OO_None) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // With repetitions, the median stands for the benchmark.
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_times[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const
    {
        std::printf("\n| work | engine | rows | dataset (us) | plain (us) | ratio |\n");
        std::printf("|---|---|---|---:|---:|---:|\n");
        for (const auto &[name, time] : m_times) {
            const std::string suffix = "/dataset";
            if (name.size() < suffix.size() ||
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            const std::string base = name.substr(0, name.size() - suffix.size());
            const auto plain = m_times.find(base + "/plain");
            if (plain == m_times.end())
                continue;
            const QStringList parts = QString::fromStdString(base).split('/');
            std::printf("| %s | %s | %s | %.1f | %.1f | %.2f |\n", qPrintable(parts.value(0)),
                        qPrintable(parts.value(1)), qPrintable(parts.value(2)), time, plain->second,
                        time / plain->second);
        }
    }

private:
    std::map<std::string, double> m_times;
};

}  // namespace
}  // namespace qv::bench

int main(int argc, char **argv)
{
    using namespace qv;
    using namespace qv::bench;
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);

    std::vector<TEngine> engines{TEngine::SQLite};
    if (LabelsDatabase::postgresAvailable())
        engines.push_back(TEngine::PostgreSQL);
    std::vector<std::unique_ptr<LabelsDatabase>> databases;
    const QStringList sizes =
        qEnvironmentVariable("QV_BENCH_ROWS", QStringLiteral("100000,1000000")).split(',');
    const std::pair<const char *, std::pair<Work, Work>> works[] = {
        {"OpenAndRead50", {openAndReadFirstRowsDataSet, openAndReadFirstRowsPlain}},
        {"FindNearest",
         {[](auto &state, auto &data) { lookUpDataSet(state, data, true); },
          [](auto &state, auto &data) { lookUpPlain(state, data, true); }}},
        {"Locate",
         {[](auto &state, auto &data) { lookUpDataSet(state, data, false); },
          [](auto &state, auto &data) { lookUpPlain(state, data, false); }}},
        {"Last", {lastDataSet, lastPlain}},
        {"Scroll1000", {scrollDataSet, scrollPlain}},
    };
    for (TEngine engine : engines) {
        for (const QString &size : sizes) {
            std::fprintf(stderr, "Preparing %d rows on %s...\n", size.toInt(),
                         qPrintable(engineName(engine)));
            databases.push_back(std::make_unique<LabelsDatabase>(engine, size.toInt()));
            LabelsDatabase *data = databases.back().get();
            for (const auto &[name, sides] : works) {
                const QString base = QStringLiteral("%1/%2/%3").arg(name, engineName(engine), size);
                const Work dataSet = sides.first;
                const Work plain = sides.second;
                benchmark::RegisterBenchmark(
                    qPrintable(base + "/dataset"),
                    [dataSet, data](benchmark::State &state) { dataSet(state, *data); })
                    ->Unit(benchmark::kMicrosecond);
                benchmark::RegisterBenchmark(
                    qPrintable(base + "/plain"),
                    [plain, data](benchmark::State &state) { plain(state, *data); })
                    ->Unit(benchmark::kMicrosecond);
            }
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
