#pragma once

#include "framework/update/UpdateControl.h"

#include <QString>
#include <QWizard>

namespace qv {

class TsWebUpdate;

// What the user is told when the control file was refused or could not be fetched.
QString UpdateControlFailureText(UpdateControlError error);

// The update wizard: what is offered, the download with its progress (Cancel leaves the
// installed program untouched), the check and the installation, and a last page that says what
// was done or what failed; after an installation that needs a restart it offers to start the new
// version.
class TUpdateWizard : public QWizard {
    Q_OBJECT
public:
    enum PageId { OfferPage, ProgressPage, ResultPage };

    // `installDir` is the program's folder; `update` must outlive the wizard.
    TUpdateWizard(TsWebUpdate &update, QString installDir, QWidget *parent = nullptr);
    ~TUpdateWizard() override;

    bool installed() const { return m_installed; }
    // What failed, as the last page shows it; empty when nothing did.
    const QString &failure() const { return m_failure; }
    // Whether the user cancelled before anything was installed.
    bool cancelled() const { return m_cancelled; }
    // Whether the user asked for the new version to be started.
    bool restartChosen() const;

    void reject() override;

private:
    friend class TUpdateProgressPage;
    friend class TUpdateResultPage;

    TsWebUpdate &m_update;
    QString m_installDir;
    bool m_installed = false;
    bool m_cancelled = false;
    QString m_failure;
    class TUpdateProgressPage *m_progressPage = nullptr;
    class TUpdateResultPage *m_resultPage = nullptr;
};

}  // namespace qv
