#include <gtest/gtest.h>

#include "framework/core/SystemSettings.h"
#include "framework/db/DataNexus.h"

using namespace qv;

TEST(DataNexus, PortIsSplitOffTheServerAddress)
{
    struct Case {
        const char *address, *server;
        int port;
    } cases[] = {
        {"server:16001", "server", 16001}, {"myserver:16002", "myserver", 16002},
        {"10.0.0.7", "10.0.0.7", 16000},   {"192.168.1.5", "192.168.1.5", 16000},
        {"server:", "server", 16000},      {"server", "server", 16000},
        {"", "", 16000},                   {"12345", "12345", 16000},
        {"host:99999999999", "host", 16000},
    };
    for (const Case &c : cases) {
        QString server = c.address;
        EXPECT_EQ(SplitServerPort(server), c.port) << c.address;
        EXPECT_EQ(server, c.server) << c.address;
    }
}

TEST(DataNexus, CommandLineServerTakesPrecedenceUnlessItIsASwitch)
{
    AppSystemSettings.ServerName = "shop:16001";
    EXPECT_EQ(ServerAddress({"QV3", "myserver:16002"}), "myserver:16002");
    EXPECT_EQ(ServerAddress({"QV3", "/x"}), "shop:16001");
    EXPECT_EQ(ServerAddress({"QV3"}), "shop:16001");
    EXPECT_EQ(AppSystemSettings.ServerName, "shop:16001");
    AppSystemSettings = TAppSystemSettings();
}
