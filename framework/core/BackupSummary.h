#pragma once

#include <QString>

namespace qv {

// How a backup ended for the file it was to replace.
enum class TBackupEnd {
    // The new backup took the place of the previous one.
    Replaced,
    // Not every table was copied; the previous backup is there as it was.
    PreviousKept,
    // Not every table was copied and there was no previous backup: there is none.
    NoneMade,
};

// The text shown at the end of a backup: a line for each table that failed, then how many tables
// were copied and how long it took.
class TBackupSummary {
public:
    void addFailure(const QString &tableName, const QString &message);
    // tablesCopied counts the tables copied without error. When not every table was copied the
    // text says whether a previous backup is still there.
    QString text(int tablesCopied, TBackupEnd end, qint64 elapsedMilliseconds) const;

private:
    QString m_failures;
};

// "Total time elapsed %d minutes %d seconds": whole minutes, the rest rounded to seconds (so
// 59.6 seconds reads 0 minutes 60 seconds).
QString ElapsedTimeText(qint64 elapsedMilliseconds);

}  // namespace qv
