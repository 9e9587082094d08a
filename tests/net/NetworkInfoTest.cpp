#include <gtest/gtest.h>

#include "framework/net/NetworkInfo.h"

#include <QHostAddress>
#include <QNetworkInterface>

using namespace qv;

namespace {

// Only names that resolve without asking a name server.
TEST(NetworkInfo, FirstIPv4Address)
{
    const struct {
        QString hostName;
        QString expected;
    } cases[] = {
        {"localhost", "127.0.0.1"},
        {"192.0.2.10", "192.0.2.10"},
        {"::1", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FirstIPv4Address(c.hostName), c.expected) << c.hostName.toStdString();
}

// The address others reach this machine at: never loopback while another interface is up.
TEST(NetworkInfo, GetHostAddressIsTheNetworkInterfacesAddress)
{
    const QString address = GetHostAddress();
    if (!IsOnline()) {
        EXPECT_EQ(address, "");
        return;
    }
    ASSERT_FALSE(address.isEmpty());
    const QHostAddress host(address);
    EXPECT_FALSE(host.isLoopback()) << address.toStdString();
    bool onAnInterface = false;
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : i.addressEntries())
            onAnInterface = onAnInterface || entry.ip() == host;
    }
    EXPECT_TRUE(onAnInterface) << address.toStdString();
}

}  // namespace
