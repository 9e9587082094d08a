#pragma once

#include "framework/net/SmtpMail.h"
#include "framework/widgets/reports/TReportMail.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTemporaryDir;
class QThread;

namespace qv {

// Our own mail dialog: recipients, subject, body and the attachment shown; sends in a worker
// thread, at most a minute, while the dialog stays live. A failure is told and the dialog stays
// for another try. The mail server's password comes from the keyring, else it is asked for here.
// Deletes itself, and with it the attachment's folder, once closed.
class TdlgReportMail : public QDialog {
    Q_OBJECT
public:
    TdlgReportMail(QWidget *parent, const TReportMail &mail,
                   std::unique_ptr<QTemporaryDir> mailFolder);
    ~TdlgReportMail() override;

    void reject() override;

private:
    struct Sending;

    void send();
    void sendingFinished();
    void setSending(bool sending);
    void askForPassword();

    std::unique_ptr<QTemporaryDir> m_mailFolder;
    QString m_attachment;
    QLineEdit *m_to;
    QLineEdit *m_cc;
    QLineEdit *m_subject;
    QPlainTextEdit *m_body;
    QLabel *m_passwordLabel;
    QLineEdit *m_password;
    QLabel *m_status;
    QPushButton *m_send;
    std::shared_ptr<Sending> m_sending;
    QThread *m_worker = nullptr;
    bool m_closeWhenStopped = false;
    bool m_passwordAsked = false;
};

}  // namespace qv
