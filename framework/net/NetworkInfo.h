#pragma once

#include <QString>

namespace qv {

// True when a network interface other than loopback is up, running and has an address.
bool IsOnline();

// This machine's IPv4 address on the network, dotted decimal: that of the interface the way out
// leaves by, else the first of an interface that is up and not loopback; empty when no such
// interface has one. The host name is not asked: it often resolves to a loopback address.
QString GetHostAddress();
// The first IPv4 address the name resolves to, dotted decimal; empty when there is none.
QString FirstIPv4Address(const QString &hostName);

}  // namespace qv
