#include "framework/db/TableVerification.h"

#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/db/Database.h"
#include "framework/db/ProgramRole.h"
#include "framework/db/TableStore.h"

#include <QSqlQuery>

namespace qv {

namespace {

TableQuestions *installedQuestions = nullptr;

TableQuestions::Answer ask(const QString &instruction, const QString &text)
{
    LogShownMessage(instruction, text);
    return installedQuestions ? installedQuestions->ask(instruction, text)
                              : TableQuestions::Answer::No;
}

// Packing pays once the free pages are both a large share of the file and worth the wait.
constexpr qint64 PackFreeShareDivisor = 4;  // a quarter of the pages
constexpr qint64 PackFreeBytes = 1024 * 1024;

qint64 pragmaValue(TDatabase &database, const char *pragma)
{
    QSqlQuery query(database.connection());
    if (!query.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma))) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

bool needsPacking(TDatabase &database)
{
    const qint64 pages = pragmaValue(database, "page_count");
    const qint64 freePages = pragmaValue(database, "freelist_count");
    return freePages * PackFreeShareDivisor > pages &&
           freePages * pragmaValue(database, "page_size") > PackFreeBytes;
}

}  // namespace

TableVerificationError::TableVerificationError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

void SetTableQuestions(TableQuestions *questions)
{
    installedQuestions = questions;
}

void VerifyTable(bool &createAll, bool &restructureAll, bool &changed, bool checkStructure,
                 const GetDictionary &getDictionary, TDatabase &database, const QString &tableName,
                 const QString &description, VerifyProgress *progress)
{
    if (progress)
        progress->setText(Format(_("Verifying \"%s\" file"), {tableName}));
    const QString failure = tableName + QStringLiteral(" - ") + description;
    std::optional<TTableDef> dictionary = getDictionary(database, tableName);
    // Without a definition there is nothing the table could be checked against.
    if (!dictionary)
        throw TableVerificationError(failure);
    dictionary->Name = tableName;

    if (!database.tableExists(tableName)) {
        if (!createAll) {
            switch (ask(failure, _("File does not exist. Create?"))) {
                case TableQuestions::Answer::YesToAll:
                    createAll = true;
                    break;
                case TableQuestions::Answer::Yes:
                    break;
                case TableQuestions::Answer::No:
                    throw TableVerificationError(failure);
            }
        }
        QString error;
        if (!CreateTable(database, *dictionary, error)) {
            qWarning("Creating %s failed: %s", qPrintable(tableName), qPrintable(error));
            throw TableVerificationError(failure);
        }
    }

    bool differed = false;
    bool failed = false;
    if (checkStructure && !SameTableStructure(database, tableName, *dictionary)) {
        differed = true;
        bool rebuild = restructureAll;
        if (!rebuild) {
            const QString instruction = failure + u'\r' + _("Data file MUST be updated.");
            const QString text =
                _("It is recommended you to click the \"Yes\" button. However before you "
                  "proceed, make sure that all other users close this program.") +
                u'\r' +
                _("If you cancel this update, the program will not function properly and you "
                  "may experience severe system failure.");
            switch (ask(instruction, text)) {
                case TableQuestions::Answer::YesToAll:
                    restructureAll = true;
                    rebuild = true;
                    break;
                case TableQuestions::Answer::Yes:
                    rebuild = true;
                    break;
                case TableQuestions::Answer::No:
                    failed = true;
                    break;
            }
        }
        if (rebuild && !RestructureTable(database, tableName, *dictionary, progress))
            failed = true;
    }
    changed = (changed || differed) && !failed;
    if (failed)
        throw TableVerificationError(failure);
    // Also a table that an earlier version, or this login before the role existed, made for
    // itself alone.
    ShareWithProgramRole(database, tableName);
    ShareWithProgramRole(database, QLatin1String(TableDefsTable));
}

void PackTables(TDatabase &database)
{
    if (database.engine() != TEngine::SQLite || !needsPacking(database))
        return;
    ShowInfoBox(_("Click OK to continue."), Format(_("%d files need packing."), {1}), false);
    QSqlQuery query(database.connection());
    if (!query.exec(QStringLiteral("VACUUM")))
        qWarning("Packing the database failed: %s", qPrintable(query.lastQuery()));
}

}  // namespace qv
