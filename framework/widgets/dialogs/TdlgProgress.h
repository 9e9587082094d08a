#pragma once

#include "framework/core/BackupSummary.h"
#include "framework/db/DatabaseBackup.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TdlgProgress;
}

namespace qv {

// The small window that shows which table a backup copies. Application-modal while it is shown,
// so the user can neither edit data, nor start a second backup, nor close the main window; it
// cannot be closed itself until the backup ends (finish()).
class TdlgProgress : public QDialog, public TBackupEvents {
public:
    // tableCount: the tables of the database; the total shown is five more.
    TdlgProgress(QWidget *owner, const QString &backupFolder, int tableCount);
    ~TdlgProgress() override;

    void afterTableOpen(const QString &tableName) override;
    void tableProgress(int percentDone) override;
    void reportError(const QString &tableName, const QString &message) override;

    // The backup ended: the window may close.
    void finish() { m_running = false; }
    const TBackupSummary &summary() const { return m_summary; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TdlgProgress> m_ui;
    int m_tableCount;
    int m_tableNumber = 0;
    bool m_running = true;
    TBackupSummary m_summary;
};

}  // namespace qv
