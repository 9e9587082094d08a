#include "framework/db/MemTable.h"

#include "framework/db/Database.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/TableStore.h"

#include <QAtomicInt>

namespace qv {

namespace {

std::unique_ptr<TDatabase> newMemoryDatabase(const TTableDef &definition)
{
    static QAtomicInt serial;
    auto database = std::make_unique<TDatabase>(
        QStringLiteral("qv_memory_table_%1").arg(serial.fetchAndAddRelaxed(1)));
    database->configureSQLite(QStringLiteral(":memory:"));
    QString error;
    if (!database->open(error) || !CreateTable(*database, definition, error))
        throw EDatabaseError(error);
    return database;
}

}  // namespace

TMemTable::TMemTable(const TTableDef &definition, QObject *parent)
    : TTable(newMemoryDatabase(definition), parent)
{
    setTableName(definition.Name);
}

}  // namespace qv
