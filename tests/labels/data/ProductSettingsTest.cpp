/*
 * Exercises the product settings file: reading QV3.ini into ProductSettings with defaults, number
 * parsing and clamping; writing it back with a fixed key order; and reporting a write that fails.
 * It also covers ImportLegacyIni, which spreads QV3x.ini keys over ProductSettings,
 * AppSystemSettings and StyleControllers. The fixture's TempDataDir supplies the data directory,
 * and TearDown resets all three globals because the tests assign them directly. The last test
 * checks the version strings and numbers set by InitVersion.
 */
#include <gtest/gtest.h>

#include "framework/core/IniFile.h"
#include "framework/core/StyleControllerValues.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Version.h"
#include "labels/ProductSettings.h"
#include "labels/ProductStartup.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"

#include <QDir>

#include <functional>

using namespace qv;

namespace {

class ProductSettingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        ProductSettings = TProductSettings();
        AppSystemSettings = TAppSystemSettings();
        StyleControllers = TStyleControllerValues();
    }

    test::TempDataDir data;
};

}  // namespace

TEST_F(ProductSettingsTest, MissingFileGivesDefaultsAndTheFirstWriteHasEveryKey)
{
    // No QV3.ini exists in the fresh directory, so every field keeps its built-in default.
    ReadProductIni();
    EXPECT_EQ(ProductIniFileName, data.path("QV3.ini"));
    EXPECT_TRUE(ProductSettings.ShowLabelPrinterDialog);
    EXPECT_EQ(ProductSettings.BaudRate, 9600);
    EXPECT_EQ(ProductSettings.ScaleCommandTerminator1, 13);
    EXPECT_EQ(ProductSettings.InitialLabelZoom, 100);

    // The file is compared byte for byte, so the section order, the key order and the exact key
    // spellings are all part of what WriteProductIni must produce, including keys whose values are
    // empty.
    ASSERT_TRUE(WriteProductIni());
    EXPECT_EQ(
        data.read("QV3.ini"),
        "[Print]\nShow Label Printer Dialog=1\nShow Receipt Printer=0\nUse Receipt Printer=0\n"
        "[Scale]\nCom Port=1\nPort Name=\nBaud Rate=9600\nDataBits=8\nStopBits=0\nParity=0\n"
        "Scale Data Start=1\nScale Data Length=10\nScale Command=\n"
        "Scale Commant Terminator 1=13\nScale Commant Terminator 2=0\n"
        "[Label]\nDefault Label Format=\nInitial Label Number=0\nInitial Label Zoom=100\n"
        "Initial Label Zoom Mode=0\n");
}

TEST_F(ProductSettingsTest, NumbersAreCutOrDefaultedAsStored)
{
    // Com Port 65537 reads as 1, the same value as its default. Baud Rate "fast" is no number and
    // falls back to 9600. Parity "0x2" reads as 2, so a hexadecimal prefix is accepted.
    data.write("QV3.ini",
               "[Scale]\nCom Port=65537\nBaud Rate=fast\nParity=0x2\n"
               "[Print]\nShow Label Printer Dialog=0\n");
    ReadProductIni();
    EXPECT_EQ(ProductSettings.ComPort, 1);
    EXPECT_EQ(ProductSettings.BaudRate, 9600);
    EXPECT_EQ(ProductSettings.Parity, 2);
    // The label printer dialog follows this file, not the system settings' key of the same name.
    EXPECT_FALSE(ProductSettings.ShowLabelPrinterDialog);
}

// Ranged settings are held in their range whichever file they come from.
TEST_F(ProductSettingsTest, RangedSettingsAreClampedWhenRead)
{
    // Each case gives the file to write, its text, the reader to run, a getter for the resulting
    // field and the expected value. From these cases: zoom is held to 10..1000, Form Scale to
    // 50..300, and Line Thickness 99 becomes 10.
    const struct {
        const char *file;
        const char *content;
        std::function<void()> read;
        std::function<int()> value;
        int expected;
    } cases[] = {
        {"QV3.ini", "[Label]\nInitial Label Zoom=100000\n", ReadProductIni,
         [] { return ProductSettings.InitialLabelZoom; }, 1000},
        {"QV3.ini", "[Label]\nInitial Label Zoom=-5\n", ReadProductIni,
         [] { return ProductSettings.InitialLabelZoom; }, 10},
        {"QV3x.ini", "[Label]\nInitial Label Zoom=0\n", ImportLegacyIni,
         [] { return ProductSettings.InitialLabelZoom; }, 10},
        {"QV3x.ini", "[General]\nForm Scale=100000\n", ImportLegacyIni,
         [] { return AppSystemSettings.FormScale; }, 300},
        {"QV3x.ini", "[General]\nForm Scale=-100\n", ImportLegacyIni,
         [] { return AppSystemSettings.FormScale; }, 50},
        {"QV3x.ini", "[Print]\nLine Thickness=99\n", ImportLegacyIni,
         [] { return int(AppSystemSettings.LineThickness); }, 10},
    };
    for (const auto &c : cases) {
        // Resetting both globals for every case stops a value left by an earlier case from meeting
        // the expectation by chance.
        ProductSettings = TProductSettings();
        AppSystemSettings = TAppSystemSettings();
        data.write(c.file, c.content);
        c.read();
        // Adding the file text to the failure message shows which case failed.
        EXPECT_EQ(c.value(), c.expected) << c.content;
    }
}

TEST_F(ProductSettingsTest, UnwritableFileIsReportedAndTheSettingsStay)
{
    // Collects the boxes shown while the test runs, so the test can count them and read their
    // headings through boxes.boxes.
    test::RecordingMessageBoxes boxes;
    ReadProductIni();
    ProductSettings.InitialLabelNumber = 42;
    // A directory made at the file's own path makes the write fail without touching file
    // permissions.
    QDir().mkpath(data.path("QV3.ini"));
    EXPECT_FALSE(WriteProductIni());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Ini file cannot be saved.");
    // A failed write must leave the in-memory value of 42 alone.
    EXPECT_EQ(ProductSettings.InitialLabelNumber, 42);
}

TEST_F(ProductSettingsTest, LegacyImportWithoutAFileTakesTheImportDefaults)
{
    // FormScale starts at 180, so the 100 expected afterwards can only come from the import's own
    // default.
    AppSystemSettings.FormScale = 180;
    ImportLegacyIni();
    EXPECT_EQ(AppSystemSettings.FormScale, 100);
    EXPECT_EQ(StyleControllers.EditStyleNormal.BorderStyle, 5);
    EXPECT_EQ(StyleControllers.EditStyleFocused.BorderStyle, 5);
    // The default backup directory is the home path with a trailing slash added.
    EXPECT_EQ(AppSystemSettings.BackupDir, QDir::homePath() + "/");
    EXPECT_EQ(AppSystemSettings.PrinterInitChar, (std::array<int, 5>{27, 64, 0, 0, 0}));
}

TEST_F(ProductSettingsTest, LegacyImportTakesEverySettingToItsNewHome)
{
    data.write("QV3x.ini",
               "[Reminder]\nCheck for Updates=0\n"
               "[General]\nPT600 ComPort=3\nLanguage=2\nRibbon Style=2\nBackup Dir=D:\\Backup\n"
               "[Print]\nLine Thickness=0.75\nLabel Printer 3=Zebra\nUse Receipt Printer=1\n"
               "[Printer]\nPrinter Width=32\nPrinter Drawer Char #4=25\n"
               "[Edit Display Colours]\nBorder Color=255\nEdit Shadow=1\n"
               "[Form Colours]\nText=4210752\nRibbon Color=Black\n"
               "[Scale]\nBaud Rate=4800\nScale Command=W\n[Label]\nDefault Label Format=Shelf\n");
    // 77 is a marker: the import must not write edit colours into AppSystemSettings.BorderColor.
    AppSystemSettings.BorderColor = 77;
    ImportLegacyIni();
    const TAppSystemSettings &a = AppSystemSettings;
    EXPECT_FALSE(a.CheckForUpdates);
    EXPECT_EQ(a.ComPort, 3);
    EXPECT_EQ(a.Language, 2);
    EXPECT_EQ(a.RibbonStyle, 2);
    EXPECT_EQ(a.BackupDir, "D:\\Backup");
    EXPECT_DOUBLE_EQ(a.LineThickness, 0.75);
    // Keys numbered from 1 land at the index one lower, so "Label Printer 3" goes to index 2 and
    // "Printer Drawer Char #4" to index 3.
    EXPECT_EQ(a.LabelPrinter[2], "Zebra");
    EXPECT_EQ(a.PrinterWidth, 32);
    EXPECT_EQ(a.PrinterDrawerChar[3], 25);
    EXPECT_EQ(a.Text, 4210752);
    EXPECT_EQ(a.RibbonColor, "Black");
    EXPECT_TRUE(ProductSettings.UseReceiptPrinter);
    EXPECT_EQ(ProductSettings.BaudRate, 4800);
    EXPECT_EQ(ProductSettings.ScaleCommand, "W");
    EXPECT_EQ(ProductSettings.DefaultLabelFormat, "Shelf");
    // Edit colours go to the style controllers only; the check boxes take the imported text colour.
    EXPECT_EQ(StyleControllers.EditStyleNormal.BorderColor, 255);
    EXPECT_TRUE(StyleControllers.EditStyleNormal.Shadow);
    EXPECT_EQ(a.BorderColor, 77);
    EXPECT_EQ(StyleControllers.ChkStyleNormalTextColor, 4210752);

    // Written right after, the system file carries the imported edit colours.
    ASSERT_TRUE(WriteSystemIni());
    EXPECT_EQ(IniFile(data.path("AppSystem.ini")).readInteger("Colors", "Border Color", 0), 255);
}

TEST(ProductStartup, VersionsAreSetFromTheBuild)
{
    // The build gives version "3.02" and build ".04", which together read as 30204
    // ten-thousandths; the data version reads as 30101.
    InitVersion();
    EXPECT_EQ(VersionText, "3.02");
    EXPECT_EQ(BuildText, ".04");
    EXPECT_EQ(VersionTenThousandths(ProgramVersionNumber), 30204);
    EXPECT_EQ(VersionTenThousandths(DataVersionNumber), 30101);
}
