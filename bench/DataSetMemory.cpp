// Memory of reading every record of the label items table, in "Item Code" order:
//
//   dataset_memory SQLite|PostgreSQL <rows> dataset|model|plain
//
// dataset walks the table with next(), model reads every row of a TDataSetModel over it, plain
// reads a forward-only QSqlQuery of the whole table. Prints the resident memory after opening and
// the most it reached during the walk; run each in a process of its own.

#include "bench/BenchmarkDatabase.h"
#include "framework/db/DataSetModel.h"
#include "framework/db/Table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>

namespace qv::bench {
namespace {

// Resident set size in kB, from /proc.
long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

class Peak {
public:
    void sample() { m_peak = std::max(m_peak, residentKilobytes()); }
    long kilobytes() const { return m_peak; }

private:
    long m_peak = 0;
};

int walkDataSet(TDatabase &database, Peak &peak)
{
    auto table = NewTable(database, LabelsTableName, "Item Code", true);
    int records = 0;
    for (; !table->eof(); table->next()) {
        if (++records % 10000 == 0)
            peak.sample();
    }
    return records;
}

int walkModel(TDatabase &database, Peak &peak)
{
    auto table = NewTable(database, LabelsTableName, "Item Code", true);
    TDataSetModel model(*table);
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            model.data(model.index(row, column));
        if ((row + 1) % 10000 == 0)
            peak.sample();
    }
    return rows;
}

int walkPlain(TDatabase &database, Peak &peak)
{
    QSqlQuery query(database.connection());
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT * FROM \"QVLabels\" ORDER BY ") +
            database.collatedColumn(LabelsTableDef().Fields[1], TTextCollation::CaseSensitive) +
            QStringLiteral(", \"LabelNo\"")))
        throw std::runtime_error(query.lastError().text().toStdString());
    peak.sample();
    const int columns = query.record().count();
    int records = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i) query.value(i);
        if (++records % 10000 == 0)
            peak.sample();
    }
    return records;
}

}  // namespace
}  // namespace qv::bench

int main(int argc, char **argv)
{
    using namespace qv;
    using namespace qv::bench;
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr,
                     "usage: dataset_memory SQLite|PostgreSQL <rows> dataset|model|plain\n");
        return 2;
    }
    const TEngine engine =
        arguments[1] == QLatin1String("PostgreSQL") ? TEngine::PostgreSQL : TEngine::SQLite;
    const int rows = arguments[2].toInt();
    const QString mode = arguments[3];
    try {
        LabelsDatabase data(engine, rows);
        Peak peak;
        const long before = residentKilobytes();
        QElapsedTimer timer;
        timer.start();
        const int read = mode == QLatin1String("model")   ? walkModel(data.database(), peak)
                         : mode == QLatin1String("plain") ? walkPlain(data.database(), peak)
                                                          : walkDataSet(data.database(), peak);
        peak.sample();
        std::printf(
            "%s %d rows %s: read %d records in %.1f s; resident %ld kB before, at most "
            "%ld kB while reading (+%ld kB)\n",
            qPrintable(arguments[1]), rows, qPrintable(mode), read, double(timer.elapsed()) / 1000,
            before, peak.kilobytes(), peak.kilobytes() - before);
    } catch (const std::exception &failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return 0;
}
