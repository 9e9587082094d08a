#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace qv {

class TDatabase;

// What a backup tells while it copies, table by table.
class TBackupEvents {
public:
    virtual ~TBackupEvents() = default;
    // The table is opened for copying; the tables come in the order of BackupTableNames.
    virtual void afterTableOpen(const QString &tableName) = 0;
    // How far the current table is copied, 0 to 100.
    virtual void tableProgress(int percentDone) = 0;
    // The table could not be copied; the backup goes on with the next one.
    virtual void reportError(const QString &tableName, const QString &message) = 0;
};

// A backup that cannot be made at all; the message gives the reason as the system tells it.
class EBackupFailure : public std::runtime_error {
public:
    explicit EBackupFailure(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

struct TBackupResult {
    int tablesCopied = 0;
    int tablesFailed = 0;
    // The new copy took the place of the previous backup: only when every table was copied.
    bool replaced = false;
};

// The file of the backup database inside the backup folder: the embedded database's own layout,
// so that a restore is a copy of this one file back into the data folder.
QString BackupDatabasePath(const QString &backupFolder);

// The tables a backup copies: every table of the database that holds the program's data, in name
// order (the program's own bookkeeping tables, such as the stored definitions, go along with
// them).
QStringList BackupTableNames(TDatabase &source);

// Copies every table of source, with its stored definition, its indexes and its key counter, into
// an embedded database written beside the backup in backupFolder (which must exist). A PostgreSQL
// source is read in one repeatable-read transaction, so the copy is one moment of the database
// even while others write. Only when every table is in does the new file replace the previous
// backup, in one rename; until then, and after any failure or a crash, the previous backup stays
// as it was. Throws EBackupFailure when the backup cannot be made at all (the new file cannot
// be created, the source cannot be read in one transaction, the rename fails).
TBackupResult BackupDatabaseTo(TDatabase &source, const QString &backupFolder,
                               TBackupEvents &events);

}  // namespace qv
