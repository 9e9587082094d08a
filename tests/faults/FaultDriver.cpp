// Writes items, settings and grid layouts in a loop the way the program does, so that a script
// can kill it at any moment; then checks what a killed run left behind.
//
//   fault_driver write <folder> <run>   writes until killed; prints "<kind>-begin <tag>" before and
//                                       "<kind> <tag>" after each write it committed
//   fault_driver check <folder> <log>   exits 0 when the folder holds all that the log says was
//                                       committed, and every file is one whole version of itself

#include "framework/core/AppEnvironment.h"
#include "framework/core/IniFile.h"
#include "framework/core/SystemSettings.h"
#include "framework/db/Database.h"
#include "framework/db/Field.h"
#include "framework/db/Table.h"
#include "framework/db/TableStore.h"
#include "framework/widgets/grid/TGridLayout.h"
#include "labels/LabelTables.h"
#include "labels/ProductSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <unistd.h>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using namespace qv;

const QString DatabaseName = QStringLiteral("items.db");
const QString GridLayoutName = QStringLiteral("QV3Grid.ini");

// Goes out at once and whole: the log must hold every commit the moment it is made.
void Report(const QString &kind, const QString &tag)
{
    const QByteArray line = (kind + u' ' + tag + u'\n').toUtf8();
    if (::write(STDOUT_FILENO, line.constData(), size_t(line.size())) != line.size())
        std::_Exit(3);
}

int Generation(const QString &tag)
{
    return tag.section(u'-', -1).toInt();
}

// Each kind of file, written for a tag into a folder the way the program writes it.
struct TFileKind {
    QString name;
    QString file;
    std::function<bool(const QString &folder, const QString &tag)> write;
};

bool WriteSystemSettings(const QString &folder, const QString &tag)
{
    DataDir = folder + u'/';
    AppSystemSettings = TAppSystemSettings();
    AppSystemSettings.Username = tag;
    AppSystemSettings.CompanyName = tag.repeated(20);
    AppSystemSettings.FormScale = 50 + Generation(tag) % 250;
    return WriteSystemIni();
}

bool WriteProductSettings(const QString &folder, const QString &tag)
{
    DataDir = folder + u'/';
    ProductIniFileName = DataDir + QLatin1String(ProductIniName);
    ProductSettings = TProductSettings();
    ProductSettings.DefaultLabelFormat = tag;
    ProductSettings.InitialLabelNumber = Generation(tag);
    return WriteProductIni();
}

bool WriteLayout(const QString &folder, const QString &tag)
{
    TGridLayout layout;
    for (int column = 0; column < 6; ++column)
        layout.Columns.push_back({QStringLiteral("Field%1").arg(column), column,
                                  Generation(tag) % 400 + column, column % 2 == 0,
                                  TGridLayout::TSortOrder::None});
    layout.LockGrid = Generation(tag) % 2 == 1;
    const QString path = folder + u'/' + GridLayoutName;
    QString error;
    return StoreGridLayout(path, QStringLiteral("frmMain"), layout, error) &&
           LoadGridLayout(path, QStringLiteral("frmMain")) == layout;
}

const std::vector<TFileKind> &FileKinds()
{
    static const std::vector<TFileKind> kinds{
        {QStringLiteral("settings"), QString::fromLatin1(SystemIniFileName), WriteSystemSettings},
        {QStringLiteral("product"), QString::fromLatin1(ProductIniName), WriteProductSettings},
        {QStringLiteral("layout"), GridLayoutName, WriteLayout},
    };
    return kinds;
}

int WriteUntilKilled(const QString &folder, const QString &run)
{
    TDatabase database(QStringLiteral("fault-driver"));
    database.configureSQLite(folder + u'/' + DatabaseName);
    QString error;
    if (!database.open(error) || (!database.tableExists(LabelsTableName) &&
                                  !CreateTable(database, LabelsTableDef(), error))) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    TTable items(database);
    items.setTableName(LabelsTableName);
    items.open();
    Report(QStringLiteral("ready"), run);
    for (int n = 0;; ++n) {
        const QString tag = QStringLiteral("%1-%2").arg(run).arg(n);
        items.append();
        items.fieldByName(QStringLiteral("ItemCode")).setAsString(tag);
        items.fieldByName(QStringLiteral("Description")).setAsString(tag.repeated(3));
        items.post();
        Report(QStringLiteral("item"), tag);
        for (const TFileKind &kind : FileKinds()) {
            Report(kind.name + QStringLiteral("-begin"), tag);
            if (!kind.write(folder, tag))
                return 2;
            Report(kind.name, tag);
        }
    }
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The whole file as it is written for a tag.
QByteArray Rendered(const TFileKind &kind, const QString &tag)
{
    QTemporaryDir folder;
    return kind.write(folder.path(), tag) ? ReadFile(folder.filePath(kind.file)) : QByteArray();
}

// Opened through the program's own layer, which brings the text collations its indexes use.
bool CheckDatabase(const QString &folder, const QStringList &committed)
{
    TDatabase database(QStringLiteral("fault-check"));
    database.configureSQLite(folder + u'/' + DatabaseName);
    QString error;
    if (!database.open(error)) {
        std::fprintf(stderr, "the database does not open: %s\n", qPrintable(error));
        return false;
    }
    QSqlQuery query(database.connection());
    QStringList integrity;
    if (query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        while (query.next()) integrity << query.value(0).toString();
    }
    if (integrity != QStringList{QStringLiteral("ok")}) {
        std::fprintf(stderr, "the database is damaged: %s %s\n", qPrintable(integrity.join(u' ')),
                     qPrintable(query.lastError().text()));
        return false;
    }
    QSet<QString> codes;
    if (!query.exec(QStringLiteral("SELECT ItemCode FROM QVLabels"))) {
        std::fprintf(stderr, "the items cannot be read: %s\n",
                     qPrintable(query.lastError().text()));
        return false;
    }
    while (query.next()) codes.insert(query.value(0).toString());
    query.finish();
    for (const QString &code : committed) {
        if (!codes.contains(code)) {
            std::fprintf(stderr, "committed item %s is missing\n", qPrintable(code));
            return false;
        }
    }
    return true;
}

// The file is the last committed version or one begun after it: a kill can come after the new
// file took the old one's place but before the commit was reported, and a later run may then be
// killed before its own write. Before the first commit the file may also be missing.
bool CheckFile(const QString &folder, const TFileKind &kind, const QStringList &log)
{
    QStringList versions;
    bool committed = false;
    for (const QString &line : log) {
        const QString tag = line.section(u' ', 1);
        if (line.startsWith(kind.name + QStringLiteral("-begin "))) {
            versions << tag;
        } else if (line.startsWith(kind.name + u' ')) {
            versions = QStringList{tag};
            committed = true;
        }
    }
    const QString path = folder + u'/' + kind.file;
    if (!committed && !QFile::exists(path))
        return true;
    const QByteArray actual = ReadFile(path);
    for (const QString &tag : std::as_const(versions)) {
        if (actual == Rendered(kind, tag))
            return true;
    }
    std::fprintf(stderr, "%s is none of the versions %s (%lld bytes)\n", qPrintable(kind.file),
                 qPrintable(versions.join(u' ')), qlonglong(actual.size()));
    return false;
}

int Check(const QString &folder, const QString &logPath)
{
    const QStringList log = QString::fromUtf8(ReadFile(logPath)).split(u'\n', Qt::SkipEmptyParts);
    QStringList items;
    for (const QString &line : log) {
        if (line.startsWith(QStringLiteral("item ")))
            items << line.section(u' ', 1);
    }
    bool sound = CheckDatabase(folder, items);
    for (const TFileKind &kind : FileKinds()) sound = CheckFile(folder, kind, log) && sound;
    return sound ? 0 : 1;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments[1] == QStringLiteral("write"))
        return WriteUntilKilled(arguments[2], arguments[3]);
    if (arguments.size() == 4 && arguments[1] == QStringLiteral("check"))
        return Check(arguments[2], arguments[3]);
    std::fprintf(stderr, "usage: fault_driver write <folder> <run> | check <folder> <log>\n");
    return 2;
}
