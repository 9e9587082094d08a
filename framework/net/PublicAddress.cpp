#include "framework/net/PublicAddress.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace qv {

namespace {

// The service's answer is a few hundred bytes; anything much longer is not its answer.
constexpr qint64 MaxReplyBytes = 16 * 1024;

// The address under "ip", in its usual form; empty when the text there is no IP address.
QString AddressFromReply(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QHostAddress address(document.object().value(QLatin1String("ip")).toString());
    const QAbstractSocket::NetworkLayerProtocol protocol = address.protocol();
    if (protocol != QAbstractSocket::IPv4Protocol && protocol != QAbstractSocket::IPv6Protocol)
        return {};
    return address.toString();
}

}  // namespace

QString GetPublicAddress(const QUrl &serviceUrl, int timeoutMs)
{
    QNetworkAccessManager manager;
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(serviceUrl)));
    // Memory stays bounded whatever the server sends: a longer reply is given up.
    reply->setReadBufferSize(MaxReplyBytes + 1);

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop,
                     [&](qint64 received, qint64 total) {
                         if (received > MaxReplyBytes || total > MaxReplyBytes)
                             loop.quit();
                     });
    timer.start(timeoutMs);
    if (!reply->isFinished())
        loop.exec();

    if (!reply->isFinished() || reply->bytesAvailable() > MaxReplyBytes) {
        reply->abort();
        return {};
    }
    if (reply->error() != QNetworkReply::NoError)
        return {};
    return AddressFromReply(reply->readAll());
}

}  // namespace qv
