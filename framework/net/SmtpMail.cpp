/*
 * Builds one mail and sends it over SMTP with libcurl's easy interface. SendSmtpMail first runs
 * CheckSmtpMail, so bad input is refused before any connection. It then builds three owned libcurl
 * objects: the envelope recipients, the top-level headers, and a MIME tree with a plain-text body
 * and one base64 part per attachment. These go with the account options to one blocking
 * curl_easy_perform. HeaderText and AttachmentDisposition encode non-ASCII values for a mail line.
 * libcurl's code and the server's reply are mapped to a TSmtpFailure, which SmtpFailureText puts
 * into words.
 */
#include "framework/net/SmtpMail.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace qv {

namespace {

// A plain address: no blanks, brackets or separators a header or an SMTP command could be
// bent by.
bool IsPlainAddress(const QString &address)
{
    // Exactly one @ with at least one allowed character on each side: "ann@host" matches, "Ann
    // <ann@host>" fails on the blank and the brackets.
    static const QRegularExpression plain(
        QStringLiteral("^[^\\s<>(),;:\"\\[\\]@\\\\]+@[^\\s<>(),;:\"\\[\\]@\\\\]+$"));
    return plain.match(address).hasMatch();
}

bool IsAscii(const QByteArray &bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<uchar>(c) < 0x80; });
}

// A header value on one line; outside ASCII, RFC 2047 words of whole characters, each short
// enough for a mail line, on folded lines.
QByteArray HeaderText(QString text)
{
    // CR and LF become blanks first, so a value can never start a header line of its own.
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray utf8 = text.toUtf8();
    if (IsAscii(utf8))
        return utf8;
    // 45 bytes are exactly 60 base64 characters (45 / 3 * 4), so each "=?UTF-8?B?...?=" word is 72
    // characters.
    constexpr qsizetype BytesPerWord = 45;  // 60 characters of base64
    QByteArrayList words;
    QByteArray word;
    // Going one code point at a time keeps each character's UTF-8 bytes in one word. With
    // three-byte characters, 15 fill the 45 bytes and the 16th starts a second word.
    for (const char32_t character : text.toUcs4()) {
        const QByteArray bytes = QString::fromUcs4(&character, 1).toUtf8();
        if (word.size() + bytes.size() > BytesPerWord) {
            words << "=?UTF-8?B?" + word.toBase64() + "?=";
            word.clear();
        }
        word += bytes;
    }
    words << "=?UTF-8?B?" + word.toBase64() + "?=";
    // CRLF plus a blank folds the header: each continuation line starts with whitespace.
    return words.join("\r\n ");
}

// The Content-Disposition of an attachment of that name. A name outside ASCII is given as RFC 2231
// asks (UTF-8, percent-encoded, in parts short enough for a mail line), then as RFC 2047 words
// in the plain parameter, which mail programs that know no RFC 2231 read.
QByteArray AttachmentDisposition(const QString &fileName)
{
    const QByteArray utf8 = fileName.toUtf8();
    if (IsAscii(utf8)) {
        QByteArray quoted = utf8;
        // In a quoted string only the backslash and the quote need escaping.
        quoted.replace('\\', "\\\\").replace('"', "\\\"");
        return "Content-Disposition: attachment; filename=\"" + quoted + '"';
    }
    constexpr qsizetype CharactersPerPart = 60;
    const QByteArray encoded = utf8.toPercentEncoding();
    QByteArray header = "Content-Disposition: attachment;";
    int part = 0;
    // The parts are written as filename*0*=UTF-8''..., filename*1*=..., and so on; only part 0
    // carries the charset and the empty language.
    for (qsizetype at = 0; at < encoded.size(); ++part) {
        // If the last '%' before end sits at end-1 or end-2, the cut would split a %XX, so end
        // moves back to that '%'. Example: '%' at 58 with end 60 moves end to 58, and the triple
        // goes to the next part; a '%' at 57 leaves end at 60.
        qsizetype end = std::min(at + CharactersPerPart, encoded.size());
        // A part never ends inside a "%XX".
        if (end < encoded.size() && encoded.lastIndexOf('%', end - 1) >= end - 2)
            end = encoded.lastIndexOf('%', end - 1);
        header += "\r\n filename*" + QByteArray::number(part) +
                  "*=" + (part == 0 ? "UTF-8''" : "") + encoded.mid(at, end - at) + ';';
        at = end;
    }
    return header + "\r\n filename=\"" + HeaderText(fileName) + '"';
}

// One deleter serves the three libcurl types, choosing each free call by overload.
struct CurlDeleter {
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

// curl_slist_append hands back a new head, or null with the old list left as it was.
bool Append(std::unique_ptr<curl_slist, CurlDeleter> &list, const QByteArray &line)
{
    curl_slist *head = curl_slist_append(list.get(), line.constData());
    if (!head)
        return false;
    // Release comes before reset because the old head is now inside the new list; reset alone
    // would free it.
    list.release();
    list.reset(head);
    return true;
}

// A nonzero return makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, which
// FailureOfCode maps to Aborted; a null flag never stops it.
int StopWhenAborted(void *abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return abort && static_cast<const std::atomic<bool> *>(abort)->load() ? 1 : 0;
}

TSmtpResult Failed(TSmtpFailure failure, int curlCode = 0, long replyCode = 0,
                   const QString &detail = QString())
{
    TSmtpResult result;
    result.failure = failure;
    result.curlCode = curlCode;
    result.replyCode = replyCode;
    result.detail = detail;
    return result;
}

TSmtpFailure FailureOfCode(CURLcode code, long replyCode)
{
    switch (code) {
        case CURLE_OK:
            return TSmtpFailure::None;
        case CURLE_COULDNT_RESOLVE_HOST:
            return TSmtpFailure::ServerNotFound;
        case CURLE_COULDNT_CONNECT:
            return TSmtpFailure::CannotConnect;
        case CURLE_OPERATION_TIMEDOUT:
            return TSmtpFailure::TimedOut;
        case CURLE_USE_SSL_FAILED:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return TSmtpFailure::NotSecure;
        case CURLE_LOGIN_DENIED:
            return TSmtpFailure::LoginDenied;
        case CURLE_ABORTED_BY_CALLBACK:
            return TSmtpFailure::Aborted;
        default:
            break;
    }
    // A server reply of 400 or more wins over send and receive errors. CURLE_SEND_ERROR with reply
    // 550 is Refused; with reply 0 it is ConnectionLost.
    if (replyCode >= 400)
        return TSmtpFailure::Refused;
    switch (code) {
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
            return TSmtpFailure::ConnectionLost;
        default:
            return TSmtpFailure::Other;
    }
}

QByteArray ServerUrl(const TSmtpAccount &account)
{
    QString host = account.server.trimmed();
    if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
        host = QLatin1Char('[') + host + QLatin1Char(']');
    // Port 465 is the submission port that speaks TLS from its first byte.
    const QString scheme = account.port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp");
    return (scheme + QStringLiteral("://") + host + QLatin1Char(':') +
            QString::number(account.port))
        .toUtf8();
}

}  // namespace

QStringList SplitMailAddresses(const QString &text)
{
    QStringList addresses;
    // Each part is trimmed, and blank parts such as those in "a@b;; c@d," are dropped; nothing
    // here checks that a part is an address.
    for (const QString &part : text.split(QRegularExpression(QStringLiteral("[,;]"))))
        if (!part.trimmed().isEmpty())
            addresses << part.trimmed();
    return addresses;
}

TSmtpResult CheckSmtpMail(const TSmtpAccount &account, const TMailMessage &message)
{
    // Checks run in order and the first failure is returned; detail names the offending address or
    // path for SmtpFailureText.
    if (account.server.trimmed().isEmpty())
        return Failed(TSmtpFailure::NoServer);
    if (account.sender.trimmed().isEmpty())
        return Failed(TSmtpFailure::NoSender);
    if (!IsPlainAddress(account.sender.trimmed()))
        return Failed(TSmtpFailure::BadAddress, 0, 0, account.sender);
    if (message.to.isEmpty() && message.cc.isEmpty())
        return Failed(TSmtpFailure::NoRecipient);
    // To and cc addresses are checked as given, without trimming.
    for (const QString &address : message.to + message.cc)
        if (!IsPlainAddress(address))
            return Failed(TSmtpFailure::BadAddress, 0, 0, address);
    // isFile rules out folders; the file is read only later, when the mail is sent.
    for (const QString &path : message.attachments)
        if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable())
            return Failed(TSmtpFailure::UnreadableAttachment, 0, 0, path);
    return TSmtpResult();
}

TSmtpResult SendSmtpMail(const TSmtpAccount &account, const TMailMessage &message,
                         std::chrono::seconds timeout, const std::atomic<bool> *abort)
{
    if (TSmtpResult refused = CheckSmtpMail(account, message); !refused.sent())
        return refused;
    static std::once_flag curlReady;
    // call_once runs the global init exactly once, however many threads send.
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return Failed(TSmtpFailure::Other, CURLE_FAILED_INIT);
    CURL *c = curl.get();

    std::unique_ptr<curl_slist, CurlDeleter> recipients;
    // Every to and cc address goes into the envelope, each in angle brackets.
    for (const QString &address : message.to + message.cc)
        if (!Append(recipients, '<' + address.toUtf8() + '>'))
            return Failed(TSmtpFailure::Other, CURLE_OUT_OF_MEMORY);
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    const QString sender = account.sender.trimmed();
    const QByteArray headerLines[] = {
        "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8(),
        "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' +
            sender.section(QLatin1Char('@'), 1).toUtf8() + '>',
        "From: " + account.sender.trimmed().toUtf8(),
        "To: " + message.to.join(QStringLiteral(", ")).toUtf8(),
        "Cc: " + message.cc.join(QStringLiteral(", ")).toUtf8(),
        "Subject: " + HeaderText(message.subject),
    };
    // A header whose value is empty, such as "Cc: " with no cc or an empty subject, ends with ": "
    // and is left out.
    for (const QByteArray &line : headerLines)
        if (!line.endsWith(": ") && !Append(headers, line))
            return Failed(TSmtpFailure::Other, CURLE_OUT_OF_MEMORY);

    const std::unique_ptr<curl_mime, CurlDeleter> mime(curl_mime_init(c));
    curl_mimepart *body = curl_mime_addpart(mime.get());
    const QByteArray bodyText = message.bodyLines.join(QStringLiteral("\r\n")).toUtf8();
    curl_mime_data(body, bodyText.constData(), static_cast<size_t>(bodyText.size()));
    curl_mime_type(body, "text/plain; charset=UTF-8");
    curl_mime_encoder(body, "quoted-printable");
    const QMimeDatabase types;
    for (const QString &path : message.attachments) {
        curl_mimepart *file = curl_mime_addpart(mime.get());
        curl_mime_filedata(file, QFile::encodeName(path).constData());
        curl_mime_type(file, types.mimeTypeForFile(path).name().toUtf8().constData());
        curl_mime_encoder(file, "base64");
        // libcurl would write the name as it is, which a mail may not hold outside ASCII.
        std::unique_ptr<curl_slist, CurlDeleter> disposition;
        // With its last argument 1, curl_mime_headers takes the list, so it is released only after
        // success; otherwise the unique_ptr frees it.
        if (!Append(disposition, AttachmentDisposition(QFileInfo(path).fileName())) ||
            curl_mime_headers(file, disposition.get(), 1) != CURLE_OK)
            return Failed(TSmtpFailure::Other, CURLE_OUT_OF_MEMORY);
        disposition.release();
    }

    // The recipient list, the header list and the MIME tree stay alive through their unique_ptrs
    // until curl_easy_perform returns.
    const QByteArray url = ServerUrl(account);
    const QByteArray from = '<' + account.sender.trimmed().toUtf8() + '>';
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const QByteArray authorities = QFile::encodeName(account.authorityFile);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // CURLUSESSL_ALL fails the exchange unless TLS is in use; on the smtp scheme that means
    // STARTTLS is required.
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    if (!authorities.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, authorities.constData());
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    // Keeps libcurl from using signals, which a send from any thread needs.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeout.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(timeout.count()));
    // libcurl calls StopWhenAborted only while progress reporting is switched on.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &StopWhenAborted);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(abort));

    const CURLcode code = curl_easy_perform(c);
    long replyCode = 0;
    // replyCode stays 0 when the server never replied.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &replyCode);
    // On success FailureOfCode gives None, so this builds a sent result with curlCode 0.
    return Failed(FailureOfCode(code, replyCode), static_cast<int>(code), replyCode);
}

QString SmtpFailureText(const TSmtpResult &result)
{
    QString reason;
    switch (result.failure) {
        // Failures found before sending return their text alone; those from the exchange get
        // libcurl's code appended below.
        case TSmtpFailure::None:
            return QString();
        case TSmtpFailure::NoServer:
            return _(
                "No mail server is set up. Enter it in the System Preferences, on the page "
                "\"Email and Update\".");
        case TSmtpFailure::NoSender:
            return _(
                "No sender address is set up. Enter it in the System Preferences, on the page "
                "\"Email and Update\".");
        case TSmtpFailure::NoRecipient:
            return _("Enter the address the mail goes to.");
        case TSmtpFailure::BadAddress:
            return Format(_("\"%s\" is not a mail address."), {result.detail});
        case TSmtpFailure::UnreadableAttachment:
            return Format(_("The attachment %s cannot be read."), {result.detail});
        case TSmtpFailure::ServerNotFound:
            reason = _("The mail server was not found.");
            break;
        case TSmtpFailure::CannotConnect:
            reason = _("The mail server does not accept a connection.");
            break;
        case TSmtpFailure::NotSecure:
            reason = _("No secure connection to the mail server could be made.");
            break;
        case TSmtpFailure::LoginDenied:
            reason = _("The mail server refused the user name or the password.");
            break;
        case TSmtpFailure::Refused:
            reason = Format(_("The mail server refused the mail (reply %d)."),
                            {static_cast<int>(result.replyCode)});
            break;
        case TSmtpFailure::TimedOut:
            reason = _("The mail server did not answer in time.");
            break;
        case TSmtpFailure::ConnectionLost:
            reason = _("The connection to the mail server was lost.");
            break;
        case TSmtpFailure::Aborted:
            reason = _("Sending was stopped.");
            break;
        case TSmtpFailure::Other:
            reason = _("The mail could not be sent.");
            break;
    }
    return reason + QLatin1Char(' ') + Format(_("(error %d)"), {result.curlCode});
}

}  // namespace qv
