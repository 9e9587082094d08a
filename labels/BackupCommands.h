#pragma once

#include <QObject>

class QComboBox;
class QToolButton;
class QWidget;

namespace qv {

class TRibbon;

// The Setup tab's backup group: "Backup Data Files" shows or hides the folder chooser and
// "Start Backup"; "Start Backup" backs up the application database and hides both again. Made by
// the main window's ribbon, owned by the window.
class TBackupCommands : public QObject {
public:
    TBackupCommands(TRibbon &ribbon, int setupTab, QWidget *window);

private:
    void command(int tag);
    void showBackupControls(bool shown);

    QWidget *m_folderEditor;
    QComboBox *m_folder;
    QToolButton *m_start;
};

}  // namespace qv
