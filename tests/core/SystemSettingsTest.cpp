#include <gtest/gtest.h>

#include "framework/core/IniFile.h"
#include "framework/core/StyleControllerValues.h"
#include "framework/core/SystemSettings.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"

#include <QDir>
#include <QFile>

using namespace qv;

namespace {

class SystemSettingsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AppSystemSettings = TAppSystemSettings();
        StyleControllers = TStyleControllerValues();
    }

    void readWith(const QByteArray &content)
    {
        data.write("AppSystem.ini", content);
        ReadSystemIni("QV3");
    }

    test::TempDataDir data;
};

}  // namespace

TEST_F(SystemSettingsTest, MissingFileGivesEveryDefault)
{
    ReadSystemIni("QV3");
    const TAppSystemSettings &s = AppSystemSettings;
    EXPECT_TRUE(s.SingleUser);
    EXPECT_EQ(s.Username, "Administrator");
    EXPECT_EQ(s.ApplicationType, 2);
    EXPECT_EQ(s.FormScale, 100);
    EXPECT_EQ(s.QueryTimeout, -1);
    EXPECT_DOUBLE_EQ(s.LineThickness, 0.5);
    EXPECT_EQ(s.ShadeColor, 0xF0F0F0);
    EXPECT_EQ(s.PrinterDrawerChar, (std::array<int, 5>{27, 112, 0, 50, 50}));
    EXPECT_EQ(s.ClearCommand, "\\031");
    EXPECT_EQ(s.EditBackgroundColor, -16777211);
    // The old default was the root of drive C:; here it is the user's home folder.
    EXPECT_EQ(s.BackupDir, QDir::homePath() + "/");
}

TEST_F(SystemSettingsTest, StoredValuesFollowTheReadingRules)
{
    struct Case {
        const char *line;
        std::function<int()> value;
        int expected;
    } cases[] = {
        {"[General]\nForm Scale=abc", [] { return AppSystemSettings.FormScale; }, 100},
        {"[General]\nForm Scale=0x64", [] { return AppSystemSettings.FormScale; }, 100},
        {"[General]\nForm Scale=$64", [] { return AppSystemSettings.FormScale; }, 100},
        // A hand-edited scale stays in the range its editor allows.
        {"[General]\nForm Scale=100000", [] { return AppSystemSettings.FormScale; }, 300},
        {"[General]\nForm Scale=-100", [] { return AppSystemSettings.FormScale; }, 50},
        {"[General]\nForm Scale=0", [] { return AppSystemSettings.FormScale; }, 50},
        // The update timer counts milliseconds in an int: 35791 minutes at most; 0 is off.
        {"[Update]\nCheck for Updates Interval=40000",
         [] { return AppSystemSettings.CheckForUpdatesInterval; }, 35791},
        {"[Update]\nCheck for Updates Interval=-5",
         [] { return AppSystemSettings.CheckForUpdatesInterval; }, 0},
        {"[Print]\nLine Thickness=1e300", [] { return int(AppSystemSettings.LineThickness); }, 10},
        {"[Print]\nLine Thickness=-2", [] { return int(AppSystemSettings.LineThickness); }, 0},
        {"[General]\nSingle User=0", [] { return int(AppSystemSettings.SingleUser); }, 0},
        {"[General]\nSingle User=2", [] { return int(AppSystemSettings.SingleUser); }, 1},
        {"[General]\nLanguage=258", [] { return int(AppSystemSettings.Language); }, 2},
        {"[Dot Printer]\nPrinter Regular Char #1=99",
         [] { return AppSystemSettings.PrinterRegularChar[0]; }, 99},
        {"[Thermal Printer ]\nPrint Logo=1", [] { return int(AppSystemSettings.PrintLogo); }, 1},
    };
    for (const Case &c : cases) {
        AppSystemSettings = TAppSystemSettings();
        readWith(QByteArray(c.line) + "\n");
        EXPECT_EQ(c.value(), c.expected) << c.line;
    }
}

TEST_F(SystemSettingsTest, DecimalPointIsReadAndWrittenWhateverTheLocale)
{
    readWith("[Print]\nLine Thickness=0.75\n");
    EXPECT_DOUBLE_EQ(AppSystemSettings.LineThickness, 0.75);
    ASSERT_TRUE(WriteSystemIni());
    EXPECT_TRUE(data.read("AppSystem.ini").contains("Line Thickness=0.75\n"));
}

TEST_F(SystemSettingsTest, ReportServerComesFromTheBuildUnlessTheFileSetsIt)
{
    const struct {
        const char *content;
        QString expected;
        // The key's line after the settings are written again; empty when there is none.
        QByteArray writtenLine;
    } cases[] = {
        {"[General]\nUsername=Marie\n", QString::fromUtf8(build::ReportServer), ""},
        {"[General]\nReport Server=reports.example.com:5433\n", "reports.example.com:5433",
         "Report Server=reports.example.com:5433\n"},
        // An empty address switches reports off, whatever the build says.
        {"[General]\nReport Server=\n", "", "Report Server=\n"},
    };
    const auto reportServerLine = [](const QByteArray &file) {
        const qsizetype start = file.indexOf("Report Server=");
        return start < 0 ? QByteArray() : file.mid(start, file.indexOf('\n', start) - start + 1);
    };
    for (const auto &c : cases) {
        AppSystemSettings = TAppSystemSettings();
        readWith(c.content);
        EXPECT_EQ(AppSystemSettings.ReportServer, c.expected) << c.content;
        // The file keeps the line as it was: the build's address never lands in it, where it
        // would outlive the build.
        AppSystemSettings.ReportServer = QStringLiteral("changed.example.com");
        ASSERT_TRUE(WriteSystemIni());
        EXPECT_EQ(reportServerLine(data.read("AppSystem.ini")), c.writtenLine) << c.content;
    }
}

// The update server likewise: the build names it, a line of the user's overrides it, and a write
// never puts the build's name into the file.
TEST_F(SystemSettingsTest, UpdateServerComesFromTheBuildUnlessTheFileSetsIt)
{
    const struct {
        const char *content;
        QString expected;
        QByteArray writtenLine;
    } cases[] = {
        {"[Update]\nCheck for Updates=1\n", QString::fromUtf8(build::UpdateServer), ""},
        {"[Update]\nUpdate Server=updates.example.com:8443\n", "updates.example.com:8443",
         "Update Server=updates.example.com:8443\n"},
    };
    for (const auto &c : cases) {
        AppSystemSettings = TAppSystemSettings();
        readWith(c.content);
        EXPECT_EQ(AppSystemSettings.UpdateServer, c.expected) << c.content;
        AppSystemSettings.UpdateServer = QStringLiteral("changed.example.com");
        ASSERT_TRUE(WriteSystemIni());
        const QByteArray file = data.read("AppSystem.ini");
        const qsizetype start = file.indexOf("Update Server=");
        EXPECT_EQ(start < 0 ? QByteArray() : file.mid(start, file.indexOf('\n', start) - start + 1),
                  c.writtenLine)
            << c.content;
    }
}

TEST_F(SystemSettingsTest, AliasNameIsClearedAndWrittenBackEmpty)
{
    readWith("[General]\nAlias Name=Old\n");
    EXPECT_TRUE(AppSystemSettings.AliasName.isEmpty());
    ASSERT_TRUE(WriteSystemIni());
    EXPECT_TRUE(data.read("AppSystem.ini").contains("Alias Name=\n"));
}

TEST_F(SystemSettingsTest, EditStylesReachTheControllersAndComeBackUnchanged)
{
    readWith("[Colors]\nBorder Style=1\nBorder Style Focused=5\nText=255\n");
    ApplyEditStyles();
    EXPECT_EQ(StyleControllers.EditStyleNormal.BorderStyle, 1);
    EXPECT_EQ(StyleControllers.EditStyleFocused.BorderStyle, 5);
    EXPECT_EQ(StyleControllers.ChkStyleDisabledTextColor, 255);

    ASSERT_TRUE(WriteSystemIni());
    const IniFile written(data.path("AppSystem.ini"));
    EXPECT_EQ(written.readInteger("Colors", "Border Style", 0), 1);
    EXPECT_EQ(written.readInteger("Colors", "Border Style Focused", 0), 5);
    EXPECT_EQ(written.readInteger("Colors", "Edit Background Color", 0), -16777211);
}

TEST_F(SystemSettingsTest, WritingKeepsKeysOfLaterVersions)
{
    readWith("[General]\nLanguage=2\nFuture Key=kept\n[Future Section]\nx=1\n");
    AppSystemSettings.FormScale = 150;
    ASSERT_TRUE(WriteSystemIni());
    const IniFile written(data.path("AppSystem.ini"));
    EXPECT_EQ(written.readString("General", "Future Key", ""), "kept");
    EXPECT_EQ(written.readInteger("Future Section", "x", 0), 1);
    EXPECT_EQ(written.readInteger("General", "Form Scale", 0), 150);
    EXPECT_EQ(written.readInteger("Dot Printer", "Printer Cut Paper Char #2", 0), 105);
    EXPECT_EQ(written.sections().size(), 10);
}

TEST_F(SystemSettingsTest, WithoutTheFileTheConnectionComesFromTheOlderFile)
{
    data.write("QV3.ini",
               "[General]\nLanguage=2\nSingle User=0\nAlias Name=QV3\n"
               "Server Name=shop:16001\nUsername=Ignored\n");
    ReadSystemIni("QV3");
    EXPECT_EQ(AppSystemSettings.Language, 2);
    EXPECT_FALSE(AppSystemSettings.SingleUser);
    EXPECT_EQ(AppSystemSettings.AliasName, "QV3");
    EXPECT_EQ(AppSystemSettings.ServerName, "shop:16001");
    EXPECT_EQ(AppSystemSettings.Username, "Administrator");

    AppSystemSettings = TAppSystemSettings();
    data.write("AppSystem.ini", "[General]\n");
    ReadSystemIni("QV3");
    EXPECT_TRUE(AppSystemSettings.SingleUser);
}

TEST_F(SystemSettingsTest, FailedWriteSaysSo)
{
    test::RecordingMessageBoxes boxes;
    // A folder where the file should be makes the replacement impossible, even for root.
    QDir().mkpath(data.path("AppSystem.ini"));
    EXPECT_FALSE(WriteSystemIni());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Error);
    EXPECT_EQ(boxes.boxes[0].heading, "Ini file cannot be saved.");
    EXPECT_FALSE(boxes.boxes[0].message.isEmpty());
}

TEST_F(SystemSettingsTest, SaveOnAFullDiskKeepsTheOldFileAndSaysSo)
{
    const QByteArray old = "[General]\nLanguage=2\nForm Scale=150\nUsername=Zoe\n";
    data.write("AppSystem.ini", old);
    test::RecordingMessageBoxes boxes;
    {
        const test::FileSizeLimit fullDisk(16);
        EXPECT_FALSE(WriteSystemIni());
    }
    EXPECT_EQ(data.read("AppSystem.ini"), old);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Ini file cannot be saved.");
    EXPECT_FALSE(boxes.boxes[0].message.isEmpty());
    EXPECT_EQ(QDir(data.path("")).entryList(QDir::Files | QDir::Hidden),
              QStringList{"AppSystem.ini"});
}
