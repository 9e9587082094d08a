#include "framework/core/BackupSummary.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"

#include <cmath>

namespace qv {

void TBackupSummary::addFailure(const QString &tableName, const QString &message)
{
    m_failures +=
        u'\n' +
        Format(_("Table %s triggered an exception during operation: %s"), {tableName, message}) +
        u'\n';
}

QString TBackupSummary::text(int tablesCopied, TBackupEnd end, qint64 elapsedMilliseconds) const
{
    QString summary = m_failures + u'\n' +
                      Format(_("%d tables successfully processed."), {tablesCopied}) + u'\n' +
                      ElapsedTimeText(elapsedMilliseconds) + u'\n';
    switch (end) {
        case TBackupEnd::Replaced:
            break;
        case TBackupEnd::PreviousKept:
            summary += _("Not every table could be copied: the previous backup was kept.") + u'\n';
            break;
        case TBackupEnd::NoneMade:
            summary += _("Not every table could be copied: no backup was made.") + u'\n';
            break;
    }
    return summary;
}

QString ElapsedTimeText(qint64 elapsedMilliseconds)
{
    const qint64 minutes = elapsedMilliseconds / 60000;
    const int seconds = int(std::lround(double(elapsedMilliseconds % 60000) / 1000.0));
    return Format(_("Total time elapsed %d minutes %d seconds"), {int(minutes), seconds});
}

}  // namespace qv
