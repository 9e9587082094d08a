/*
 * A mail dialog that sends through SMTP on a worker thread. Each send copies the fields and SMTP
 * settings into a new Sending object, which a QThread worker runs. Dialog and worker share that
 * object through shared_ptr: the worker writes result and needPassword, and the dialog reads them
 * only in sendingFinished, after the thread has finished. abort is the one field both touch while
 * the worker runs. A close during a send sets abort and waits for sendingFinished, and the
 * destructor waits for a running worker.
 */
#include "framework/widgets/reports/TdlgReportMail.h"

#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/widgets/reports/TDataExport.h"
#include "framework/widgets/reports/TMailPasswordStore.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

namespace qv {

namespace {

using namespace std::chrono_literals;

// The time limit handed to each SendSmtpMail call.
constexpr auto SendingTimeout = 60s;

}  // namespace

// One send attempt. Each send makes a new one, so fields from an earlier attempt never leak into
// the next.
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
        // A check whose result is not sent ends the attempt with that result, before the keyring
        // is read or SendSmtpMail runs.
        result = CheckSmtpMail(account, message);
        if (!result.sent())
            return;
        TMailPasswordStore &keyring = MailPasswordStore();
        const QString &server = account.server;
        const QString &user = account.user;
        // The keyring is read only when there is a user name and no password was typed in the
        // dialog. An empty stored password stops the attempt with needPassword set, so the dialog
        // asks for one.
        if (!user.isEmpty() && !passwordTyped) {
            account.password = keyring.lookup(server, user);
            if (account.password.isEmpty()) {
                needPassword = true;
                return;
            }
        }
        // abort lets reject and the destructor stop a send that is under way.
        result = SendSmtpMail(account, message, SendingTimeout, &abort);
        // A typed password that worked is stored. A stored password that was denied is forgotten,
        // so the next attempt finds none, sets needPassword and the dialog asks.
        if (result.sent() && passwordTyped && !user.isEmpty())
            keyring.store(server, user, account.password);
        else if (result.failure == TSmtpFailure::LoginDenied && !passwordTyped)
            keyring.forget(server, user);
    }
};

TdlgReportMail::TdlgReportMail(QWidget *parent, const TReportMail &mail,
                               std::unique_ptr<QTemporaryDir> mailFolder)
    : QDialog(parent),
      m_mailFolder(std::move(mailFolder)),
      m_attachment(m_mailFolder->filePath(mail.fileName))
{
    setObjectName(QStringLiteral("dlgReportMail"));
    // Deleting on close also destroys m_mailFolder, and a QTemporaryDir removes its folder, with
    // the PDF, when destroyed.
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
    // The row's label is fetched from the form so it can be hidden and shown along with the field.
    m_passwordLabel = qobject_cast<QLabel *>(form->labelForField(m_password));
    form->addRow(buttons);
    // The password row stays hidden until askForPassword.
    m_password->hide();
    m_passwordLabel->hide();
    connect(m_send, &QPushButton::clicked, this, &TdlgReportMail::send);
    connect(cancel, &QPushButton::clicked, this, &TdlgReportMail::reject);
    resize(560, 420);
}

TdlgReportMail::~TdlgReportMail()
{
    // The worker is told to stop and waited for, so the thread object is never destroyed while it
    // runs.
    if (m_worker) {
        m_sending->abort = true;
        m_worker->wait();
    }
}

void TdlgReportMail::reject()
{
    // With no send running, the dialog closes at once.
    if (!m_worker) {
        QDialog::reject();
        return;
    }
    // The worker is told to stop; the dialog closes once it has.
    m_sending->abort = true;
    // sendingFinished then closes: Rejected, or Accepted if the mail went out anyway.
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
    // Set only after the dialog asked, so a password that works is stored in the keyring.
    m_sending->passwordTyped = m_passwordAsked;
    m_sending->account.password = m_password->text();
    m_sending->message.to = SplitMailAddresses(m_to->text());
    m_sending->message.cc = SplitMailAddresses(m_cc->text());
    m_sending->message.subject = m_subject->text();
    // The body is split at line feeds into lines.
    m_sending->message.bodyLines = m_body->toPlainText().split(QLatin1Char('\n'));
    m_sending->message.attachments = QStringList{m_attachment};
    // The lambda holds its own shared_ptr, so Sending lives as long as the thread function needs
    // it.
    m_worker = QThread::create([sending = m_sending] { sending->run(); });
    // Parenting deletes the thread with the dialog. sendingFinished deletes it sooner.
    m_worker->setParent(this);
    connect(m_worker, &QThread::finished, this, &TdlgReportMail::sendingFinished);
    setSending(true);
    m_worker->start();
}

void TdlgReportMail::sendingFinished()
{
    // finished is delivered on the dialog's thread after run has returned, so deleting the thread
    // here is after it ended.
    delete m_worker;
    m_worker = nullptr;
    setSending(false);
    const std::shared_ptr<Sending> sending = std::move(m_sending);
    // needPassword counts as not sent, even though the check's result said sent.
    const bool sent = !sending->needPassword && sending->result.sent();
    // A pending close wins over asking for a password or showing an error.
    if (m_closeWhenStopped || sent) {
        QDialog::done(sent ? Accepted : Rejected);
        return;
    }
    if (sending->needPassword) {
        askForPassword();
        return;
    }
    // A refused login both opens the password row and shows the failure text.
    if (sending->result.failure == TSmtpFailure::LoginDenied)
        askForPassword();
    ShowErrorBox(_("Email"), SmtpFailureText(sending->result), true);
}

void TdlgReportMail::setSending(bool sending)
{
    m_status->setText(sending ? _("Sending...") : QString());
    // Cancel stays enabled, so a running send can still be stopped.
    for (QWidget *editor : {static_cast<QWidget *>(m_to), static_cast<QWidget *>(m_cc),
                            static_cast<QWidget *>(m_subject), static_cast<QWidget *>(m_body),
                            static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_send)})
        editor->setEnabled(!sending);
}

void TdlgReportMail::askForPassword()
{
    // The next send counts the password as typed.
    m_passwordAsked = true;
    m_password->clear();
    m_password->show();
    m_passwordLabel->show();
    m_status->setText(_("Enter the mail server's password."));
    m_password->setFocus();
}

}  // namespace qv
