#pragma once

#include <QString>

namespace qv {

class TDatabase;

// The questions a backup asks; replaceable, so tests answer them.
class TBackupQuestions {
public:
    enum class Answer { Yes, No, Cancel };
    virtual ~TBackupQuestions() = default;
    // Yes, No or Cancel to the question whether to create the missing backup folder.
    virtual Answer askCreateFolder(const QString &question) = 0;
    // The folder the user chooses to back up to, starting at suggested; empty when cancelled.
    virtual QString chooseFolder(const QString &suggested) = 0;
};

// The platform's question box and folder chooser.
class PlainBackupQuestions : public TBackupQuestions {
public:
    Answer askCreateFolder(const QString &question) override;
    QString chooseFolder(const QString &suggested) override;
};

// The questions stay owned by the caller; nullptr goes back to the plain ones.
void SetBackupQuestions(TBackupQuestions *questions);

// Copies every table of source into the backup database in backupFolder with the progress window
// shown, then shows the summary. A missing folder is created, with its parents, only when the
// user answers Yes. A folder where the copy would overwrite the source's file (its folder or the
// file itself, reached by a link, a hard link or a bind mount) is refused. Returns after the
// summary is closed; a backup asked for while one runs is ignored. A failure outside the
// per-table work is thrown, for the exception handler.
void BackupDatabase(TDatabase &source, const QString &backupFolder);

// Backs up the application database to "Backup Dir". A "Backup Dir" that names no folder here
// (one from a Windows installation) is replaced by the one the user chooses, starting at the
// default; a folder that is, or lies inside, the data folder is refused.
void BackupApplicationDatabase();

}  // namespace qv
