#include "framework/update/UpdateAddress.h"

namespace qv {

QString UpdateFileURL(const QString &updateFileName, int connectionType, const QString &host,
                      const std::function<int()> &probe)
{
    if (updateFileName.startsWith(QLatin1String("http")))
        return updateFileName;
    // No update server: there is nothing to ask, and nothing may leave the machine (a request
    // to "http:///" would still reach a proxy).
    if (host.isEmpty())
        return {};
    const QString plain = QStringLiteral("http://") + host + u'/' + updateFileName;
    const QString tls = QStringLiteral("https://") + host + u'/' + updateFileName;
    switch (connectionType) {
        case 1:
            return plain;
        case 2:
            return tls;
        case 0:
            return probe() == ProbeTlsAnswered ? tls : plain;
        default:
            return {};
    }
}

}  // namespace qv
