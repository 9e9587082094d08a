#pragma once

#include <QString>

namespace qv {

// The text shown at the end of a backup: a line for each table that failed, then how many tables
// were copied and how long it took.
class TBackupSummary {
public:
    void addFailure(const QString &tableName, const QString &message);
    // tablesCopied counts the tables copied without error. When not every table was copied the
    // previous backup is kept, and the text says so.
    QString text(int tablesCopied, bool previousBackupKept, qint64 elapsedMilliseconds) const;

private:
    QString m_failures;
};

// "Total time elapsed %d minutes %d seconds": whole minutes, the rest rounded to seconds (so
// 59.6 seconds reads 0 minutes 60 seconds).
QString ElapsedTimeText(qint64 elapsedMilliseconds);

}  // namespace qv
