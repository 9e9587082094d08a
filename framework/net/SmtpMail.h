#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>

namespace qv {

// Where a mail goes out: the server is always spoken to over TLS (STARTTLS, or TLS from the start
// on port 465). An empty user sends without logging in.
struct TSmtpAccount {
    QString server;
    int port = 25;
    QString user;
    QString password;
    QString sender;
    // A PEM file of the certificate authorities trusted in place of the system's; empty: the
    // system's.
    QString authorityFile;
};

struct TMailMessage {
    QStringList to;
    QStringList cc;
    QString subject;
    QStringList bodyLines;
    QStringList attachments;  // paths of the files sent with the mail
};

enum class TSmtpFailure {
    None,
    NoServer,
    NoSender,
    NoRecipient,
    BadAddress,
    UnreadableAttachment,
    ServerNotFound,
    CannotConnect,
    NotSecure,
    LoginDenied,
    Refused,
    TimedOut,
    ConnectionLost,
    Aborted,
    Other,
};

struct TSmtpResult {
    TSmtpFailure failure = TSmtpFailure::None;
    int curlCode = 0;    // libcurl's result code, 0 when it was not called or succeeded
    long replyCode = 0;  // the server's last reply code, 0 when it gave none
    QString detail;      // the address or file the failure is about, when there is one

    bool sent() const { return failure == TSmtpFailure::None; }
};

// Splits the addresses a user typed, separated by commas or semicolons.
QStringList SplitMailAddresses(const QString &text);

// What SendSmtpMail refuses before it connects: a missing server, sender or recipient, an
// address that is not a plain one, an attachment that cannot be read. Sent when none of these.
TSmtpResult CheckSmtpMail(const TSmtpAccount &account, const TMailMessage &message);

// Sends the message and waits for the server's answer, at most timeout for the connection and
// again for the whole exchange. Any thread; abort set from another thread stops it soon.
TSmtpResult SendSmtpMail(const TSmtpAccount &account, const TMailMessage &message,
                         std::chrono::seconds timeout, const std::atomic<bool> *abort = nullptr);

// What went wrong, for the user. Main thread (it reads the catalogs).
QString SmtpFailureText(const TSmtpResult &result);

}  // namespace qv
