/*
 * Reports on this machine's network state through Qt's interface and host lookups, plus one raw
 * socket. GetHostAddress first asks the kernel which source address a datagram on the default
 * route would use. Only when that fails or gives loopback does it scan the interfaces that pass
 * IsNetworkInterface, the same filter IsOnline applies. FirstIPv4Address resolves a name and
 * blocks the caller while it does.
 */
#include "framework/net/NetworkInfo.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#include <algorithm>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv {

namespace {

// The source address the system picks for a datagram leaving by the default way out. Connecting
// a datagram socket only chooses the route: nothing is sent. The destination is a documentation
// address (RFC 5737), which no network uses, so no special route catches it.
QHostAddress RoutedSourceAddress()
{
    // Only IPv4: the route is asked for an IPv4 destination, so this never yields an IPv6 address.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {};
    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_port = htons(9);
    ::inet_pton(AF_INET, "198.51.100.1", &destination.sin_addr);
    sockaddr_in source{};
    socklen_t length = sizeof source;
    const bool found =
        ::connect(fd, reinterpret_cast<const sockaddr *>(&destination), sizeof destination) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&source), &length) == 0;
    ::close(fd);
    // With no default route, connect fails; the null address then sends GetHostAddress to its
    // interface scan.
    if (!found)
        return {};
    // sin_addr is in network byte order while this QHostAddress constructor takes host order,
    // hence ntohl.
    return QHostAddress(ntohl(source.sin_addr.s_addr));
}

bool IsNetworkInterface(const QNetworkInterface &i)
{
    const auto flags = i.flags();
    // Both flags must be set; loopback is left out, so a machine with only loopback counts as
    // offline.
    return flags.testFlag(QNetworkInterface::IsUp) &&
           flags.testFlag(QNetworkInterface::IsRunning) &&
           !flags.testFlag(QNetworkInterface::IsLoopBack);
}

}  // namespace

bool IsOnline()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    return std::any_of(interfaces.cbegin(), interfaces.cend(), [](const QNetworkInterface &i) {
        return IsNetworkInterface(i) && !i.addressEntries().isEmpty();
    });
}

QString GetHostAddress()
{
    const QHostAddress routed = RoutedSourceAddress();
    if (!routed.isNull() && !routed.isLoopback())
        return routed.toString();
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        if (!IsNetworkInterface(i))
            continue;
        // Interfaces are taken in allInterfaces order; one with only IPv6 entries is passed over
        // for the next.
        for (const QNetworkAddressEntry &entry : i.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
        }
    }
    return {};
}

QString FirstIPv4Address(const QString &hostName)
{
    // fromName blocks until the lookup ends.
    const QHostInfo info = QHostInfo::fromName(hostName);
    if (info.error() != QHostInfo::NoError)
        return {};
    for (const QHostAddress &address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return {};
}

}  // namespace qv
