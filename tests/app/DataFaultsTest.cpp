#include <gtest/gtest.h>

#include "tests/app/RunningProgram.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScratchMounts.h"
#include "tests/support/TestFiles.h"

#include <QRegularExpression>

#include <cerrno>
#include <cstring>

// Data folders that take no more files, met at start-up and at the close.

namespace {

const QString SettingsNotSaved = "Ini file cannot be saved.";
// What the close writes, the empty list of the Quick Access Toolbar last.
const QStringList SettingsFiles = {"AppSystem.ini", "QV3.ini", "QV3Form.ini", "QV3Grid.ini",
                                   "QV3Access.Ini"};

QString dataFolder(const QTemporaryDir &dataHome)
{
    return dataHome.filePath("Zubrintek/QV3/");
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A box takes a key only once it is shown and has the keyboard.
void pressInTheBox(const qv::test::PrivateDisplay &display, const QString &key)
{
    QTest::qWait(3000);
    display.press(key);
}

void openTheMainWindow(RunningProgram &program, const qv::test::PrivateDisplay &display)
{
    AnswerTheLogin(program, display, "Return");
    ASSERT_FALSE(display.waitForWindow(IsMainWindow, 90000).isEmpty()) << program.account();
    // The main window stores its state only once it is open.
    QTest::qWait(2000);
}

// Ends the program as a logout does and answers the one box its close may show: each settings
// file that could not be saved is named there with the system's reason.
void expectOneBoxAtTheClose(RunningProgram &program, const qv::test::PrivateDisplay &display,
                            const QString &folder, const QStringList &files, int reason)
{
    program.requestEnd();
    ASSERT_TRUE(program.waitForMessage(SettingsNotSaved)) << program.account();
    pressInTheBox(display, "Return");
    EXPECT_EQ(program.waitForExit(), 0) << program.account();
    EXPECT_EQ(program.errors.count(SettingsNotSaved), 1) << program.account();
    const QString told = program.errors.mid(program.errors.indexOf(SettingsNotSaved));
    for (const QString &file : files)
        EXPECT_TRUE(told.contains(folder + file + ": " + systemReason(reason)))
            << file.toStdString() << " not named in\n" << told.toStdString();
}

}  // namespace

// A data folder that only reads (the embedded database beside it still writes): start-up says so
// once, and the close names every settings file in one box.
TEST(SettingsFiles, ReadOnlyDataFolderIsToldAtStartAndOnceAtTheClose)
{
    QTemporaryDir dataHome;
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    const QString folder = dataFolder(dataHome);
    QDir().mkpath(folder + "Temp");
    qv::test::ScratchMounts mounts;
    if (!mounts.readOnly(folder, {"Dta"}))
        GTEST_SKIP() << mounts.problem().toStdString();
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
    ASSERT_TRUE(program.waitForMessage("Settings cannot be saved.", 60000)) << program.account();
    EXPECT_TRUE(program.waitForMessage(folder + ": " + systemReason(EROFS))) << program.account();
    pressInTheBox(display, "Return");
    ASSERT_NO_FATAL_FAILURE(openTheMainWindow(program, display));
    expectOneBoxAtTheClose(program, display, folder, SettingsFiles, EROFS);
    EXPECT_EQ(program.errors.count("Settings cannot be saved."), 1) << program.account();
}

// The disk fills up while the program runs: the close names every settings file in one box, and
// each file it had stays whole.
TEST(SettingsFiles, DiskFullAtTheCloseIsToldInOneBox)
{
    QTemporaryDir dataHome;
    const QString folder = dataFolder(dataHome);
    qv::test::ScratchMounts mounts;
    if (!mounts.smallDisk(folder, 8 << 20))
        GTEST_SKIP() << mounts.problem().toStdString();
    CreateTablesAsTheFirstStartDoes(dataHome.path());
    const QByteArray systemIni = qv::test::FileBytes(folder + "AppSystem.ini");
    ASSERT_FALSE(systemIni.isEmpty());
    qv::test::PrivateDisplay display;
    ASSERT_TRUE(display.started());
    RunningProgram program(QV3_EXECUTABLE, {}, dataHome.path(), display.environment());
    ASSERT_NO_FATAL_FAILURE(openTheMainWindow(program, display));
    ASSERT_TRUE(qv::test::FillUp(folder));
    // An empty file still fits.
    expectOneBoxAtTheClose(program, display, folder, SettingsFiles.mid(0, 4), ENOSPC);
    EXPECT_FALSE(program.errors.contains("Settings cannot be saved.")) << program.account();
    EXPECT_EQ(qv::test::FileBytes(folder + "AppSystem.ini"), systemIni);
}
