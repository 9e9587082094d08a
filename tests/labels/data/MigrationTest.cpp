/*
 * Checks how MigrateIniFiles turns an older single product ini file into the split system and
 * product files, and what FillFieldCombo returns. Each fixture test writes raw ini text into a
 * temporary data directory, runs the migration, then inspects file contents and which files exist.
 * SetUp runs ReadProductIni first and TearDown resets the three global settings objects, because
 * each test changes them and they outlive the test.
 */
#include <gtest/gtest.h>

#include "framework/core/IniFile.h"
#include "framework/core/StyleControllerValues.h"
#include "framework/core/SystemSettings.h"
#include "labels/ProductSettings.h"
#include "labels/TData.h"
#include "tests/support/TempDataDir.h"

#include <QFileInfo>

using namespace qv;

namespace {

class MigrateIniFilesTest : public ::testing::Test {
protected:
    // ReadProductIni sets ProductIniFileName inside the temporary directory (ProductSettingsTest
    // checks this), so the product file name refers to that directory before any migration runs.
    void SetUp() override { ReadProductIni(); }
    void TearDown() override
    {
        // These globals are process-wide, so values left by one test would otherwise leak into the
        // next.
        AppSystemSettings = TAppSystemSettings();
        ProductSettings = TProductSettings();
        StyleControllers = TStyleControllerValues();
    }

    bool exists(const QString &name) const { return QFileInfo::exists(data.path(name)); }

    // Created with the fixture, before SetUp runs, so ReadProductIni already sees the temporary
    // directory.
    test::TempDataDir data;
};

}  // namespace

TEST_F(MigrateIniFilesTest, ExistingSystemFileMeansNothingToImport)
{
    // With AppSystem.ini present, both ini files must come through byte for byte, no QV3x.ini
    // backup appears, and the two store files are still deleted.
    data.write("AppSystem.ini", "[General]\nLanguage=2\n");
    data.write("QV3.ini", "[Label]\nInitial Label Number=7\n");
    data.write("QVStore.ini", "x");
    data.write("QV3Store.ini", "x");
    MigrateIniFiles();
    EXPECT_EQ(data.read("AppSystem.ini"), "[General]\nLanguage=2\n");
    EXPECT_EQ(data.read("QV3.ini"), "[Label]\nInitial Label Number=7\n");
    EXPECT_FALSE(exists("QV3x.ini"));
    EXPECT_FALSE(exists("QVStore.ini"));
    EXPECT_FALSE(exists("QV3Store.ini"));
}

TEST_F(MigrateIniFilesTest, EmptyProductFileIsNotImported)
{
    // An empty QV3.ini is left empty and nothing is created from it, yet QVStore.ini is removed
    // anyway.
    data.write("QV3.ini", "");
    data.write("QVStore.ini", "x");
    MigrateIniFiles();
    EXPECT_FALSE(exists("QV3x.ini"));
    EXPECT_FALSE(exists("AppSystem.ini"));
    EXPECT_TRUE(data.read("QV3.ini").isEmpty());
    EXPECT_FALSE(exists("QVStore.ini"));
}

TEST_F(MigrateIniFilesTest, OldSingleFileIsRenamedImportedAndSplit)
{
    // Ribbon Style starts in [General] of the single file and must end up under [Colors] in
    // AppSystem.ini, while Baud Rate stays in QV3.ini and Ribbon Style is removed from it.
    data.write("QV3.ini", "[General]\nRibbon Style=2\n[Scale]\nBaud Rate=4800\n");
    MigrateIniFiles();
    EXPECT_TRUE(exists("QV3x.ini"));
    EXPECT_EQ(IniFile(data.path("AppSystem.ini")).readInteger("Colors", "Ribbon Style", 0), 2);
    EXPECT_EQ(IniFile(data.path("QV3.ini")).readInteger("Scale", "Baud Rate", 0), 4800);
    EXPECT_FALSE(IniFile(data.path("QV3.ini")).hasKey("General", "Ribbon Style"));
}

TEST_F(MigrateIniFilesTest, ExistingOldFileWinsOverTheProductFile)
{
    // When a QV3x.ini already exists, its Baud Rate of 2400 replaces the 19200 in QV3.ini, and
    // QV3x.ini itself is left as it was.
    data.write("QV3x.ini", "[Scale]\nBaud Rate=2400\n");
    data.write("QV3.ini", "[Scale]\nBaud Rate=19200\n");
    MigrateIniFiles();
    EXPECT_EQ(IniFile(data.path("QV3.ini")).readInteger("Scale", "Baud Rate", 0), 2400);
    EXPECT_EQ(data.read("QV3x.ini"), "[Scale]\nBaud Rate=2400\n");
}

TEST(FillFieldCombo, NoneThenFifteenFields)
{
    const auto items = FillFieldCombo();
    // Entry 0 is the "None" choice, and entries 1 to 15 follow it.
    ASSERT_EQ(items.size(), 16u);
    EXPECT_EQ(items[0], (std::pair<int, QString>{0, "None"}));
    EXPECT_EQ(items[15], (std::pair<int, QString>{15, "Field #15"}));
}
