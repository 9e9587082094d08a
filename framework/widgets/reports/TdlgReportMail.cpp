#include "framework/widgets/reports/TdlgReportMail.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/FileRoutines.h"
#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/ReportLanguage.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportExportFilters.h"
#include "framework/widgets/reports/TDataExport.h"
#include "framework/widgets/base/DesktopLauncher.h"
#include "framework/widgets/reports/TExportProgressWindow.h"
#include "framework/widgets/reports/TMailPasswordStore.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include <stdexcept>

namespace qv {

namespace {

using namespace std::chrono_literals;

constexpr auto SendingTimeout = 60s;
constexpr char PdfReaderDownload[] = "https://get.adobe.com/reader/";

// A folder of its own for each mail, readable by this user only: a second mail never overwrites
// the first one's attachment, and nobody else on the machine reads or replaces it.
std::unique_ptr<QTemporaryDir> NewMailFolder()
{
    const QString base = !TempFolder.isEmpty() && QFileInfo(TempFolder).isDir()
        ? TempFolder + QStringLiteral("mail-XXXXXX")
        : QDir::tempPath() + QStringLiteral("/quorvel-mail-XXXXXX");
    auto folder = std::make_unique<QTemporaryDir>(base);
    return folder->isValid() ? std::move(folder) : nullptr;
}

// Options of xdg-email come first; an address that looks like one is no address. A mail program
// that cannot take the mail is told once xdg-email has given up.
void HandToMailProgram(const TReportMail &mail, const QString &attachment)
{
    QStringList arguments{QStringLiteral("--subject"), mail.subject, QStringLiteral("--body"),
                          mail.bodyLines.join(QLatin1Char('\n')), QStringLiteral("--attach"),
                          attachment};
    for (const QString &address : SplitMailAddresses(mail.recipient))
        if (!address.startsWith(QLatin1Char('-')))
            arguments << address;
    LaunchDesktopProgram(QStringLiteral("xdg-email"), arguments, [](const QString &reason) {
        ShowErrorBox(_("Email"),
                     Format(_("The report could not be handed to the desktop's mail program: "
                              "%s\nSet up a mail program for this desktop, or choose \"No Email "
                              "software\" in the System Preferences to send through our own mail "
                              "dialog."),
                            {reason}),
                     true);
    });
}

}  // namespace

TReportMail ReportMailFor(const TPreparedReport &report)
{
    ReportLanguage = static_cast<uint8_t>(report.tag & 0xFF);
    const QString name = report.options.name.isEmpty()
        ? PickLanguageText(QStringLiteral("Report"), QStringLiteral("Rapport"))
        : report.options.name;
    TReportMail mail;
    mail.fileName = SafeFileName(name, PickLanguageText(QStringLiteral("Report"),
                                                        QStringLiteral("Rapport")))
        + QStringLiteral(".pdf");
    mail.recipient = report.options.connectionName;
    mail.bodyLines = QStringList{
        PickLanguageText(QStringLiteral("Attached find"), QStringLiteral("Attaché trouver"))
            + QLatin1Char(' ') + mail.fileName,
        QString(),
        PickLanguageText(QStringLiteral("To download the latest version of Adobe Acrobat "
                                        "reader, please follow the link:"),
                         QStringLiteral("Pour télécharger la dernière version d'Adobe Acrobat "
                                        "reader, suivez le lien\u00a0:")),
        QString::fromLatin1(PdfReaderDownload),
        QString(),
    };
    const QString firstLine = report.options.description.section(QLatin1Char('\n'), 0, 0)
                                  .remove(QLatin1Char('\r'));
    mail.subject = firstLine.isEmpty() ? name : firstLine;
    return mail;
}

void MailReport(QWidget *parent, std::shared_ptr<const TPreparedReport> report,
                std::function<void()> done)
{
    if (!DataExport)
        throw std::logic_error("a report is mailed before the export module exists");
    const TReportMail mail = ReportMailFor(*report);
    const TReportExportFilter *pdf = FindReportExportFilter(QStringLiteral("pdf"));
    if (!pdf)
        throw std::logic_error("no PDF export to mail a report with");
    std::unique_ptr<QTemporaryDir> folder = NewMailFolder();
    QString error = _("No temporary folder can be made.");
    const QString attachment = folder ? folder->filePath(mail.fileName) : QString();
    TExportProgressWindow progress(parent, _("Email"));
    if (!folder || !pdf->write(*report, attachment, error, progress)) {
        if (!progress.stopped())
            ShowErrorBox(_("Email"),
                         Format(_("The report is not mailed: its PDF file cannot be "
                                  "written.\n%s"),
                                {error}),
                         true);
        done();
        return;
    }
    if (DataExport->ownMailDialog || AppSystemSettings.EmailSentType == 0) {
        DataExport->ownMailDialog = true;
        auto *dialog = new TdlgReportMail(parent, mail, std::move(folder));
        QObject::connect(dialog, &QDialog::finished, dialog, [done] { done(); });
        dialog->show();
        return;
    }
    // Outlook and MAPI do not exist here: those settings take the desktop's mail program too.
    HandToMailProgram(mail, attachment);
    DataExport->keepUntilExit(std::move(folder));
    done();
}

struct TdlgReportMail::Sending {
    TSmtpAccount account;
    TMailMessage message;
    bool passwordTyped = false;
    std::atomic<bool> abort{false};
    // Set by the worker, read once it has finished.
    bool needPassword = false;
    TSmtpResult result;

    void run()
    {
        result = CheckSmtpMail(account, message);
        if (!result.sent())
            return;
        TMailPasswordStore &keyring = MailPasswordStore();
        const QString &server = account.server;
        const QString &user = account.user;
        if (!user.isEmpty() && !passwordTyped) {
            account.password = keyring.lookup(server, user);
            if (account.password.isEmpty()) {
                needPassword = true;
                return;
            }
        }
        result = SendSmtpMail(account, message, SendingTimeout, &abort);
        if (result.sent() && passwordTyped && !user.isEmpty())
            keyring.store(server, user, account.password);
        else if (result.failure == TSmtpFailure::LoginDenied && !passwordTyped)
            keyring.forget(server, user);
    }
};

TdlgReportMail::TdlgReportMail(QWidget *parent, const TReportMail &mail,
                               std::unique_ptr<QTemporaryDir> mailFolder)
    : QDialog(parent), m_mailFolder(std::move(mailFolder)),
      m_attachment(m_mailFolder->filePath(mail.fileName))
{
    setObjectName(QStringLiteral("dlgReportMail"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(_("Email the Report"));
    auto *form = new QFormLayout(this);
    m_to = new QLineEdit(mail.recipient, this);
    m_to->setObjectName(QStringLiteral("edTo"));
    m_cc = new QLineEdit(this);
    m_cc->setObjectName(QStringLiteral("edCc"));
    m_subject = new QLineEdit(mail.subject, this);
    m_subject->setObjectName(QStringLiteral("edSubject"));
    auto *attachment = new QLabel(mail.fileName, this);
    attachment->setObjectName(QStringLiteral("lbAttachment"));
    m_body = new QPlainTextEdit(mail.bodyLines.join(QLatin1Char('\n')), this);
    m_body->setObjectName(QStringLiteral("edBody"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("edPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbStatus"));
    m_send = new QPushButton(_("Send"), this);
    m_send->setObjectName(QStringLiteral("btnSend"));
    m_send->setDefault(true);
    auto *cancel = new QPushButton(_("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_send);
    buttons->addWidget(cancel);
    form->addRow(_("To:"), m_to);
    form->addRow(_("Cc:"), m_cc);
    form->addRow(_("Subject:"), m_subject);
    form->addRow(_("Attachment:"), attachment);
    form->addRow(_("Message:"), m_body);
    form->addRow(_("Password:"), m_password);
    m_passwordLabel = qobject_cast<QLabel *>(form->labelForField(m_password));
    form->addRow(buttons);
    m_password->hide();
    m_passwordLabel->hide();
    connect(m_send, &QPushButton::clicked, this, &TdlgReportMail::send);
    connect(cancel, &QPushButton::clicked, this, &TdlgReportMail::reject);
    resize(560, 420);
}

TdlgReportMail::~TdlgReportMail()
{
    if (m_worker) {
        m_sending->abort = true;
        m_worker->wait();
    }
}

void TdlgReportMail::reject()
{
    if (!m_worker) {
        QDialog::reject();
        return;
    }
    // The worker is told to stop; the dialog closes once it has.
    m_sending->abort = true;
    m_closeWhenStopped = true;
}

void TdlgReportMail::send()
{
    const TAppSystemSettings &s = AppSystemSettings;
    m_sending = std::make_shared<Sending>();
    m_sending->account.server = s.SmtpServer;
    m_sending->account.port = s.SmtpPort;
    m_sending->account.user = s.SmtpUser;
    m_sending->account.sender = s.SenderAddress;
    m_sending->account.authorityFile = DataExport ? DataExport->mailAuthorityFile : QString();
    m_sending->passwordTyped = m_passwordAsked;
    m_sending->account.password = m_password->text();
    m_sending->message.to = SplitMailAddresses(m_to->text());
    m_sending->message.cc = SplitMailAddresses(m_cc->text());
    m_sending->message.subject = m_subject->text();
    m_sending->message.bodyLines = m_body->toPlainText().split(QLatin1Char('\n'));
    m_sending->message.attachments = QStringList{m_attachment};
    m_worker = QThread::create([sending = m_sending] { sending->run(); });
    m_worker->setParent(this);
    connect(m_worker, &QThread::finished, this, &TdlgReportMail::sendingFinished);
    setSending(true);
    m_worker->start();
}

void TdlgReportMail::sendingFinished()
{
    delete m_worker;
    m_worker = nullptr;
    setSending(false);
    const std::shared_ptr<Sending> sending = std::move(m_sending);
    const bool sent = !sending->needPassword && sending->result.sent();
    if (m_closeWhenStopped || sent) {
        QDialog::done(sent ? Accepted : Rejected);
        return;
    }
    if (sending->needPassword) {
        askForPassword();
        return;
    }
    if (sending->result.failure == TSmtpFailure::LoginDenied)
        askForPassword();
    ShowErrorBox(_("Email"), SmtpFailureText(sending->result), true);
}

void TdlgReportMail::setSending(bool sending)
{
    m_status->setText(sending ? _("Sending...") : QString());
    for (QWidget *editor : {static_cast<QWidget *>(m_to), static_cast<QWidget *>(m_cc),
                            static_cast<QWidget *>(m_subject), static_cast<QWidget *>(m_body),
                            static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_send)})
        editor->setEnabled(!sending);
}

void TdlgReportMail::askForPassword()
{
    m_passwordAsked = true;
    m_password->clear();
    m_password->show();
    m_passwordLabel->show();
    m_status->setText(_("Enter the mail server's password."));
    m_password->setFocus();
}

}  // namespace qv
