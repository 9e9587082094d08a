#pragma once

#include <QString>

namespace qv {

// True when a network interface other than loopback is up, running and has an address.
bool IsOnline();

// The first IPv4 address of the local host name, dotted decimal; empty when the lookup fails.
QString GetHostAddress();
// The first IPv4 address the name resolves to, dotted decimal; empty when there is none.
QString FirstIPv4Address(const QString &hostName);

}  // namespace qv
