/*
 * Builds the Setup tab's backup group and opens or closes its second half. The constructor adds
 * both ribbon items and the folder chooser, hides the chooser and Start Backup, and sends the
 * ribbon's commands to command(). Each time the controls open, showBackupControls refills the
 * chooser from the shared BackupDir setting. Every text change in the chooser writes straight back
 * to that setting.
 */
#include "labels/BackupCommands.h"

#include "framework/core/BackupFolder.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/widgets/base/Tag.h"
#include "framework/widgets/controls/TRibbon.h"
#include "framework/widgets/language/FormTranslation.h"
#include "framework/widgets/program/DatabaseBackupCommand.h"
#include "labels/MainCommands.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace qv {

TBackupCommands::TBackupCommands(TRibbon &ribbon, int setupTab, QWidget *window) : QObject(window)
{
    TRibbonGroup &group = *ribbon.addGroup(setupTab, N_("Backup"));
    group.addItem({"btnBackupDataFiles", N_("Backup Data Files"), MainCommand::BackupDataFiles,
                   true, 0, QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon)});

    // The caption goes with the chooser when it is hidden.
    m_folderEditor = new QWidget;
    auto *row = new QHBoxLayout(m_folderEditor);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(N_("Backup Directory")));
    m_folder = new QComboBox;
    m_folder->setObjectName(QStringLiteral("edBackupDirectory"));
    SetTag(m_folder, MainSetting::BackupDirectory);
    m_folder->setEditable(true);
    SetTranslationIgnored(m_folder);
    // NoInsert keeps a typed folder out of the list, but the typed text still reaches BackupDir
    // through currentTextChanged.
    m_folder->setInsertPolicy(QComboBox::NoInsert);
    m_folder->setMinimumContentsLength(24);
    row->addWidget(m_folder);
    group.addEditor(QString(), m_folderEditor);
    // Each keystroke in the editable chooser changes the setting at once; nothing waits for Start
    // Backup.
    connect(m_folder, &QComboBox::currentTextChanged, this,
            [](const QString &folder) { AppSystemSettings.BackupDir = folder; });

    m_start = group.addItem({"btnStartBackup", N_("Start Backup"), MainCommand::StartBackup, false,
                             0, QApplication::style()->standardIcon(QStyle::SP_DialogSaveButton)});
    // Both start hidden, and Backup Data Files reveals them.
    showBackupControls(false);
    connect(&ribbon, &TRibbon::commandTriggered, this, &TBackupCommands::command);
}

void TBackupCommands::command(int tag)
{
    if (tag == MainCommand::BackupDataFiles) {
        // Start's visibility stands for the state: a hidden Start means closed, so a click opens
        // the controls, and a shown one means open, so a click closes them.
        showBackupControls(m_start->isHidden());
    } else if (tag == MainCommand::StartBackup) {
        BackupApplicationDatabase();
        showBackupControls(false);
    }
}

void TBackupCommands::showBackupControls(bool shown)
{
    if (shown) {
        // The chooser shows the setting as it is now, with the default beside it.
        const QSignalBlocker block(m_folder);
        m_folder->clear();
        m_folder->addItem(AppSystemSettings.BackupDir);
        // Example: when BackupDir equals the default the list has one entry; otherwise it has two,
        // with the current folder first and selected.
        if (AppSystemSettings.BackupDir != DefaultBackupFolder())
            m_folder->addItem(DefaultBackupFolder());
        m_folder->setCurrentIndex(0);
    }
    m_folderEditor->setVisible(shown);
    m_start->setVisible(shown);
}

}  // namespace qv
