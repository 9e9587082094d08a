#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct ProgramRun {
    int exitCode = -1;
    QString errors;
};

// Starts QV3 (or a copy of it) with a controlled environment and waits for it to end.
ProgramRun runProgram(const QString &executable, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(executable, {});
    if (!process.waitForFinished(30000)) {
        process.kill();
        return {};
    }
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardError())};
}

QProcessEnvironment offscreenEnvironment(const QString &dataHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_DATA_HOME", dataHome);
    environment.insert("XDG_CONFIG_HOME", dataHome + "/config");
    return environment;
}

}  // namespace

TEST(StartUp, CreatesTheDataFolderUnderTheCommonDataFolder)
{
    QTemporaryDir dataHome;
    const ProgramRun run = runProgram(QV3_EXECUTABLE, offscreenEnvironment(dataHome.path()));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo(dataHome.filePath("Zubrintek/QV3/Temp")).isDir());
}

TEST(StartUp, SysIniCanKeepTheDataBesideTheExecutable)
{
    QTemporaryDir dataHome;
    QTemporaryDir programFolder;
    const QString copy = programFolder.filePath("QV3");
    ASSERT_TRUE(QFile::copy(QV3_EXECUTABLE, copy));
    QFile sysIni(programFolder.filePath("Sys.ini"));
    ASSERT_TRUE(sysIni.open(QIODevice::WriteOnly));
    sysIni.write("[General]\nAppDataSameDir=1\n");
    sysIni.close();

    const ProgramRun run = runProgram(copy, offscreenEnvironment(dataHome.path()));
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo(programFolder.filePath("Temp")).isDir());
    EXPECT_FALSE(QFileInfo::exists(dataHome.filePath("Zubrintek")));
}

TEST(StartUp, FolderThatCannotBeCreatedIsReportedAndTermCloses)
{
    QTemporaryDir dataHome;
    // A file where a folder must go: no folder can be created below it, even for root.
    QFile blocker(dataHome.filePath("blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    QProcess process;
    process.setProcessEnvironment(offscreenEnvironment(blocker.fileName()));
    process.setReadChannel(QProcess::StandardError);
    process.start(QV3_EXECUTABLE, {});
    QString errors;
    // The message box waits for the user; its text is logged as it opens.
    while (!errors.contains("Problem Creating Directory.") && process.waitForReadyRead(10000))
        errors += QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(errors.contains(blocker.fileName() + "/Zubrintek/QV3/")) << errors.toStdString();

    process.terminate();
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(StartUp, WithoutADisplayItSaysSo)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(name);
    const ProgramRun run = runProgram(QV3_EXECUTABLE, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("needs a graphical display")) << run.errors.toStdString();
}
