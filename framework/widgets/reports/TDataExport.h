#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QTemporaryDir;

namespace qv {

// The export module, made once at start-up after DataExtra and living to the end: what the mail of
// a report keeps for the rest of the run. The kinds of file a report is saved as are
// ReportExportFilters().
class TDataExport : public QObject {
    Q_OBJECT
public:
    explicit TDataExport(QObject *parent = nullptr);
    // Removes the folders of the mails handed to the desktop's mail program.
    ~TDataExport() override;

    // Once a report went out through our own mail dialog, every later one of the run does,
    // whatever "Email Sent Type" says by then.
    bool ownMailDialog = false;
    // A PEM file of the certificate authorities the mail server is checked against in place of
    // the system's; empty: the system's.
    QString mailAuthorityFile;

    // A mail program we started reads its attachment some time later: its folder stays until the
    // program ends.
    void keepUntilExit(std::unique_ptr<QTemporaryDir> mailFolder);

private:
    std::vector<std::unique_ptr<QTemporaryDir>> m_mailFolders;
};

// The one instance, set by the main block.
extern TDataExport *DataExport;

}  // namespace qv
