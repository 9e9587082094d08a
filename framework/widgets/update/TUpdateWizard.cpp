/*
 * Shows the update as a three-page wizard: an offer, a progress page, and a result page. The
 * progress page downloads the control file's files into a staging folder and installs them. The
 * result page tells the outcome and can offer to start the new version. The pages share state
 * through the wizard: m_failure holds the text of the result page (empty on success), and
 * m_installed records a finished installation. When there is no control file, or the folder cannot
 * be replaced, the constructor fills m_failure and starts on the result page.
 */
#include "framework/widgets/update/TUpdateWizard.h"

#include "framework/core/Translation.h"
#include "framework/update/InstallJournal.h"
#include "framework/update/UpdateDownload.h"
#include "framework/update/UpdateInstall.h"
#include "framework/update/WebUpdate.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWizardPage>

#include <memory>

namespace qv {

namespace {

// Each error names the file that failed, except a cancel; None gives an empty text.
QString downloadFailure(UpdateDownloadError error, const QString &file)
{
    switch (error) {
        case UpdateDownloadError::Network:
            return QString(_("The download of \"%1\" did not complete. Nothing was installed."))
                .arg(file);
        case UpdateDownloadError::WrongSize:
        case UpdateDownloadError::WrongDigest:
            return QString(
                       _("The downloaded file \"%1\" is not the one the maker signed. Nothing was "
                         "installed."))
                .arg(file);
        case UpdateDownloadError::WriteFailed:
            return QString(
                       _("The downloaded file \"%1\" could not be saved. Nothing was installed."))
                .arg(file);
        case UpdateDownloadError::Cancelled:
            return _("The update was cancelled. Nothing was installed.");
        case UpdateDownloadError::None:
            break;
    }
    return {};
}

}  // namespace

// Unreachable and an unsigned or badly signed file each have their own text; every other error,
// None included, gets the text for a description that could not be read.
QString UpdateControlFailureText(UpdateControlError error)
{
    switch (error) {
        case UpdateControlError::Unreachable:
            return _("The update server could not be reached.");
        case UpdateControlError::NotSigned:
        case UpdateControlError::BadSignature:
            return _("The update description is not signed by the maker. Nothing was installed.");
        case UpdateControlError::None:
        case UpdateControlError::TooLarge:
        case UpdateControlError::NotAControlFile:
        case UpdateControlError::Malformed:
            break;
    }
    return _("The update description could not be read. Nothing was installed.");
}

class TUpdateProgressPage : public QWizardPage {
public:
    explicit TUpdateProgressPage(TUpdateWizard &wizard) : m_wizard(wizard)
    {
        setTitle(_("Downloading the update"));
        auto *layout = new QVBoxLayout(this);
        m_status = new QLabel(this);
        m_status->setWordWrap(true);
        m_bar = new QProgressBar(this);
        layout->addWidget(m_status);
        layout->addWidget(m_bar);
    }

    void initializePage() override
    {
        // Safe to dereference only because the constructor skips straight to the result page when
        // there is no control file.
        const UpdateControl &control = *m_wizard.m_update.control();
        m_staging = std::make_unique<UpdateStagingFolder>(m_wizard.m_installDir);
        if (!m_staging->isValid()) {
            finish(QString(_("The folder \"%1\" cannot be written.")).arg(m_wizard.m_installDir));
            return;
        }
        m_status->setText(_("Downloading..."));
        m_download = std::make_unique<UpdateDownload>(m_wizard.m_update.address(), control.files,
                                                      m_staging->path());
        m_bar->setRange(0, 1000);
        // Progress is counted in thousandths, and total is at least 1 so an empty download cannot
        // divide by zero. With total 4000 and 1000 bytes received, the bar shows 250.
        const qint64 total = std::max<qint64>(1, m_download->totalSize());
        connect(m_download.get(), &UpdateDownload::progress, this,
                [this, total](qint64 received, qint64) {
                    m_bar->setValue(int(received * 1000 / total));
                });
        connect(m_download.get(), &UpdateDownload::finished, this,
                [this](UpdateDownloadError error) { downloaded(error); });
        // Deferred to the event loop so the download starts after the page has appeared.
        QTimer::singleShot(0, m_download.get(), &UpdateDownload::start);
    }

    // Next stays disabled until finish, so the user cannot move past a running download.
    bool isComplete() const override { return m_done; }

    // Ends a running download; the staging folder goes with it.
    void cancel()
    {
        // After finish the download is over, so only a running one is cancelled.
        if (m_download && !m_done)
            m_download->cancel();
    }

private:
    void downloaded(UpdateDownloadError error)
    {
        if (error != UpdateDownloadError::None) {
            finish(downloadFailure(error, m_download->failedFile()));
            return;
        }
        m_status->setText(_("Installing..."));
        const UpdateInstallResult result = InstallStagedFiles(
            m_wizard.m_installDir, m_staging->path(), m_wizard.m_update.control()->files);
        // An installation left for the next start to undo needs the old files kept aside.
        if (QFileInfo::exists(InstallJournalPath(m_wizard.m_installDir)))
            m_staging->keep();
        // Only a successful install sets m_installed, which the result page and the restart depend
        // on.
        switch (result.error) {
            case UpdateInstallError::None:
                m_wizard.m_installed = true;
                finish({});
                return;
            case UpdateInstallError::NotWritable:
                finish(QString(_("The program's folder \"%1\" cannot be changed by this user. Ask "
                                 "the administrator to install the new version."))
                           .arg(m_wizard.m_installDir));
                return;
            case UpdateInstallError::BackupFailed:
            case UpdateInstallError::ReplaceFailed:
                finish(QString(_("\"%1\" could not be replaced. The installed version was kept."))
                           .arg(result.fileName));
                return;
        }
    }

    // The only way off this page. It records the failure (empty on success), releases the staging
    // folder, marks the page complete, and then presses Next so the result page follows by itself.
    void finish(const QString &failure)
    {
        m_wizard.m_failure = failure;
        m_done = true;
        m_staging.reset();
        emit completeChanged();
        // Queued, so Next runs after the current call and the signal behind it have returned.
        QTimer::singleShot(0, &m_wizard, &QWizard::next);
    }

    TUpdateWizard &m_wizard;
    QLabel *m_status;
    QProgressBar *m_bar;
    std::unique_ptr<UpdateStagingFolder> m_staging;
    std::unique_ptr<UpdateDownload> m_download;
    bool m_done = false;
};

class TUpdateResultPage : public QWizardPage {
public:
    explicit TUpdateResultPage(TUpdateWizard &wizard) : m_wizard(wizard)
    {
        auto *layout = new QVBoxLayout(this);
        m_text = new QLabel(this);
        m_text->setWordWrap(true);
        m_restart = new QCheckBox(_("Start the new version now"), this);
        m_restart->setChecked(true);
        layout->addWidget(m_text);
        layout->addWidget(m_restart);
        setFinalPage(true);
    }

    void initializePage() override
    {
        const bool failed = !m_wizard.m_failure.isEmpty();
        setTitle(failed ? _("The update failed") : _("The update is installed"));
        m_text->setText(
            failed
                ? m_wizard.m_failure
                : QString(_("Version %1 is installed.")).arg(m_wizard.m_update.newVersionInfo()));
        // The restart box is shown only after a successful install whose control file asks for a
        // restart. Although the box starts checked, restartChosen ignores it when it is not
        // offered.
        m_restartOffered = m_wizard.m_installed && m_wizard.m_update.control()->restart;
        m_restart->setVisible(m_restartOffered);
    }

    bool restartChosen() const { return m_restartOffered && m_restart->isChecked(); }

private:
    TUpdateWizard &m_wizard;
    QLabel *m_text;
    QCheckBox *m_restart;
    bool m_restartOffered = false;
};

TUpdateWizard::TUpdateWizard(TsWebUpdate &update, QString installDir, QWidget *parent)
    : QWizard(parent), m_update(update), m_installDir(std::move(installDir))
{
    setWindowTitle(_("Software Update"));
    setOptions(options() | QWizard::NoBackButtonOnStartPage | QWizard::NoBackButtonOnLastPage);
    auto *offer = new QWizardPage(this);
    offer->setTitle(_("Software Update is Available"));
    auto *offerText = new QLabel(offer);
    offerText->setWordWrap(true);
    (new QVBoxLayout(offer))->addWidget(offerText);
    m_progressPage = new TUpdateProgressPage(*this);
    m_resultPage = new TUpdateResultPage(*this);
    setPage(OfferPage, offer);
    setPage(ProgressPage, m_progressPage);
    setPage(ResultPage, m_resultPage);

    // A missing control file or a folder that cannot be replaced skips the offer and progress
    // pages, and the result page shows the reason.
    if (!update.control()) {
        m_failure = UpdateControlFailureText(update.controlError());
        setStartId(ResultPage);
    } else if (!CanReplaceInstall(m_installDir, update.control()->files)) {
        m_failure = QString(_("The program's folder \"%1\" cannot be changed by this user. Ask the "
                              "administrator to install the new version."))
                        .arg(m_installDir);
        setStartId(ResultPage);
    } else {
        offerText->setText(QString(_("Version %1 is available; version %2 is installed. Press "
                                     "Next to download and install it."))
                               .arg(update.newVersionInfo(), update.curVersionInfo()));
    }
}

TUpdateWizard::~TUpdateWizard() = default;

bool TUpdateWizard::restartChosen() const
{
    return m_resultPage->restartChosen();
}

void TUpdateWizard::reject()
{
    // Evaluated before the download is stopped, so a cancel during the download still counts even
    // if the download then reports its cancel text as a failure. Closing the result page after a
    // failure keeps cancelled() false, so the failure is still logged.
    m_cancelled = !m_installed && m_failure.isEmpty();
    m_progressPage->cancel();
    QWizard::reject();
}

}  // namespace qv
