#pragma once

#include <QString>
#include <QUrl>

namespace qv {

// This machine's address as the internet sees it, asked of a lookup service that answers with a
// JSON object holding it under "ip". Blocks the caller (running a local event loop) until the
// reply comes or the time-out passes. Any failure, a reply longer than the service's answer ever
// is, or a text under "ip" that is no IP address, gives an empty text.
QString GetPublicAddress(const QUrl &serviceUrl = QUrl(QStringLiteral("https://ipinfo.io/json")),
                         int timeoutMs = 5000);

}  // namespace qv
