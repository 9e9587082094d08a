#include <gtest/gtest.h>

#include "framework/core/AppEnvironment.h"
#include "framework/core/RegistryStandIn.h"
#include "framework/core/Version.h"
#include "tests/support/TempDataDir.h"

using namespace qv;

TEST(AppEnvironment, ExecutableNameIsCutAtItsFirstDotOnly)
{
    struct Case {
        const char *path, *folder, *name;
    } cases[] = {
        {"/opt/quorvel/QV3", "/opt/quorvel/", "QV3"},
        {"/home/u/.local/bin/QV3", "/home/u/.local/bin/", "QV3"},
        {"/srv/v3.2/QV3.exe", "/srv/v3.2/", "QV3"},
        {"/a/QV3.debug.bin", "/a/", "QV3"},
    };
    for (const Case &c : cases) {
        const ExecutableBase base = SplitExecutablePath(c.path);
        EXPECT_EQ(base.folder, c.folder) << c.path;
        EXPECT_EQ(base.name, c.name) << c.path;
    }
}

TEST(AppEnvironment, DebuggerIsSeenInTheTracerLine)
{
    EXPECT_FALSE(IsTracedStatus("Name:\tQV3\nTracerPid:\t0\nUid:\t0\n"));
    EXPECT_TRUE(IsTracedStatus("Name:\tQV3\nTracerPid:\t4242\nUid:\t0\n"));
    EXPECT_FALSE(IsTracedStatus("Name:\tQV3\n"));
}

TEST(Version, OwnFileVersionAndItsNumber)
{
    EXPECT_EQ(GetFileVersionText(QString()), "3.02.04.0");
    EXPECT_EQ(VersionTenThousandths(GetFileVersionNumber(QString())), 30204);
    EXPECT_TRUE(GetFileVersionText("/bin/sh").isEmpty());
    EXPECT_EQ(GetFileVersionNumber("/bin/sh"), 0.0);
}

TEST(Version, ComparedAsWholeTenThousandths)
{
    EXPECT_EQ(VersionTenThousandths(3.0202), 30202);
    EXPECT_EQ(VersionTenThousandths(3.0 + 0.02 + 0.0002), 30202);
    EXPECT_EQ(VersionTenThousandths(3.0101), 30101);
    EXPECT_LT(VersionTenThousandths(3.01), VersionTenThousandths(3.0101));
}

TEST(RegistryStandIn, InstalledScannersComeFromTheirConfigurationFile)
{
    test::TempDataDir data;
    EXPECT_TRUE(GetRegistryKeyNames(RegistryRoot::LocalMachine, OposScannerKeyPath).isEmpty());
    EXPECT_FALSE(IsClassRegistered(OposScannerClassId));

    data.write("Scanners.ini", "[Counter Scanner]\nBackend=serial\n[Hand Scanner]\nBackend=hid\n");
    EXPECT_EQ(GetRegistryKeyNames(RegistryRoot::LocalMachine,
                                  "\\software\\OLEforRetail\\ServiceOPOS\\Scanner"),
              (QStringList{"Counter Scanner", "Hand Scanner"}));
    EXPECT_TRUE(IsClassRegistered(QString(OposScannerClassId).toLower()));
    EXPECT_TRUE(GetRegistryKeyNames(RegistryRoot::ClassesRoot, OposScannerKeyPath).isEmpty());
    EXPECT_FALSE(IsClassRegistered("{00000000-0000-0000-0000-000000000000}"));
}
