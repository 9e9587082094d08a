/*
 * Runs single waiting HTTP requests for the update check. get sends a GET and spins a local event
 * loop until one of several things happens: the reply finishes, its headers arrive, the deadline
 * passes, the body grows too large or the current Cancel fires. UpdateRequestCancel objects form a
 * stack through CurrentCancel and m_outer, so a request obeys the innermost one. Each Cancel must
 * be destroyed before the ones around it.
 */
#include "framework/update/UpdateHttp.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/SystemSettings.h"
#include "framework/update/UpdateAddress.h"
#include "framework/update/UpdateControl.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace qv {

namespace {

enum class Wait { Body, Headers };

// The innermost Cancel that exists, if any.
UpdateRequestCancel *CurrentCancel = nullptr;

struct ReplyDelete {
    void operator()(QNetworkReply *reply) const
    {
        reply->abort();
        delete reply;
    }
};

// Runs one GET to its end, to the headers (Wait::Headers), a failure or the time-out.
std::optional<QByteArray> get(const QString &address, int timeoutMs, qint64 maxSize, Wait wait)
{
    const QUrl url(address);
    const bool http =
        url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    if (!url.isValid() || !http)
        return std::nullopt;
    // The Cancel is taken when the request starts; one already cancelled ends the request before
    // anything is sent.
    UpdateRequestCancel *const cancel = CurrentCancel;
    if (cancel && cancel->isCancelled())
        return std::nullopt;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    // The reply is declared after the manager, so it is aborted and deleted before the manager
    // goes away.
    std::unique_ptr<QNetworkReply, ReplyDelete> reply(manager.get(request));
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    bool timedOut = false, tooLarge = false, cancelled = false;
    // The deadline bounds the whole request, while the transfer time-out only ends it when no data
    // moves.
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (cancel)
        QObject::connect(cancel, &UpdateRequestCancel::cancelled, &loop, [&] {
            cancelled = true;
            loop.quit();
        });
    if (wait == Wait::Headers)
        QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64) {
                         // Only a body fetch has a size limit; AnswersWithin passes 0, which would
                         // otherwise end every header wait.
                         if (wait == Wait::Body && received > maxSize) {
                             tooLarge = true;
                             loop.quit();
                         }
                     });
    deadline.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec(cancel ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (timedOut || tooLarge || cancelled || reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300)
        return std::nullopt;
    // For a header wait a success status is all that counts, so an empty array stands for the
    // answer.
    if (wait == Wait::Headers)
        return QByteArray();
    if (!reply->isFinished())
        return std::nullopt;
    const QByteArray body = reply->readAll();
    if (body.size() > maxSize)
        return std::nullopt;
    return body;
}

}  // namespace

UpdateRequestCancel::UpdateRequestCancel() : m_outer(CurrentCancel)
{
    // Each new Cancel becomes the current one and remembers the one it hides, which the destructor
    // puts back.
    CurrentCancel = this;
}

UpdateRequestCancel::~UpdateRequestCancel()
{
    CurrentCancel = m_outer;
}

void UpdateRequestCancel::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelled();
}

std::optional<QByteArray> FetchWithin(const QString &address, int timeoutMs, qint64 maxSize)
{
    return get(address, timeoutMs, maxSize, Wait::Body);
}

bool AnswersWithin(const QString &address, int timeoutMs)
{
    return get(address, timeoutMs, 0, Wait::Headers).has_value();
}

int ProbeUpdateServer(const QString &host, int timeoutMs)
{
    // Plain http is tried first and https only after it fails, so the probe can take up to twice
    // the time-out.
    if (AnswersWithin(QStringLiteral("http://") + host, timeoutMs))
        return ProbePlainAnswered;
    if (AnswersWithin(QStringLiteral("https://") + host, timeoutMs))
        return ProbeTlsAnswered;
    return ProbeNoAnswer;
}

QString GetUpdateFileURL()
{
    const QString host = AppSystemSettings.UpdateServer.trimmed();
    return UpdateFileURL(UpdateFileName, AppSystemSettings.UpdateURLConnectionType, host,
                         [&host] { return ProbeUpdateServer(host); });
}

std::optional<QByteArray> FetchUpdateControl(const QString &address)
{
    return FetchWithin(address, UpdateRequestTimeoutMs, MaxUpdateControlSize);
}

}  // namespace qv
