#pragma once

#include "framework/db/TableDef.h"

#include <QString>

#include <optional>

namespace qv {

class TDatabase;
class VerifyProgress;

// Table definitions are kept beside the tables (in TableDefsTable), since neither engine's
// catalog keeps units, decimals, descriptions or our collations.

// Creates what does not exist of the table (the table with its fields in order and their
// defaults, its indexes) and stores the definition. An existing table is never dropped: one
// whose structure differs is for RestructureTable. False with the failure in error.
bool CreateTable(TDatabase &database, const TTableDef &definition, QString &error);

// Creates the indexes of a table made without them and stores its whole definition, in one
// transaction: a table filled before its indexes exist is filled faster. False with the failure
// in error.
bool CreateTableIndexes(TDatabase &database, const TTableDef &definition, QString &error);

// The stored definition of the table, or nothing when none is stored.
std::optional<TTableDef> StoredTableDef(TDatabase &database, const QString &tableName);

// True when the stored definition equals the given one in every attribute.
bool SameTableStructure(TDatabase &database, const QString &tableName, const TTableDef &definition);

// Rebuilds the table to the definition keeping every row: fields are matched by name and their
// values fitted to the new kinds (see FitFieldValue), fields new to the definition take their
// defaults, AutoInc values are kept and new rows count on after the highest number ever given.
// All in one transaction: on any failure, including an exception from progress, the table and
// its rows stay as they were and the result is false.
bool RestructureTable(TDatabase &database, const QString &tableName, const TTableDef &definition,
                      VerifyProgress *progress);

// The number the key sequence of the table's key column last gave out, so that a copy or a
// rebuild never gives a number twice; 0 when none is known. Throws on a failed statement.
qint64 KeySequenceHighWater(TDatabase &database, const QString &tableName, const QString &column);
// Makes the table's key sequence go on after highWater (never back). Throws on a failed statement.
void SetKeySequence(TDatabase &database, const QString &tableName, const QString &column,
                    qint64 highWater);

// The database name of an index; index names are shared by all tables of a database.
QString StoredIndexName(const QString &tableName, int indexNumber);

}  // namespace qv
