#include <gtest/gtest.h>

#include "framework/net/NetworkInfo.h"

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

}  // namespace
