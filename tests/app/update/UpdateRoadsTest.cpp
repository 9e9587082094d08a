#include <gtest/gtest.h>

#include "framework/net/NetworkInfo.h"
#include "framework/update/ProcessRoutines.h"
#include "framework/update/UpdateControl.h"
#include "tests/app/RunningProgram.h"
#include "tests/app/StartUpSteps.h"
#include "tests/support/TestFiles.h"
#include "tests/update/TestSigner.h"
#include "tests/update/UpdateTestServer.h"

#include <unistd.h>

// The roads by which the running program installs an update that the fixed test key signs, which
// only the debug build trusts. The program runs from a copy, since the update replaces it; the
// copy has a name of its own so that no other copy of the program running on this machine stops
// the update.

namespace {

// QV3 started as RunningProgram starts it, but with its standard error appended to a file: a new
// version it starts when it ends writes there too, where a pipe to the test would close with the
// old program.
class ProgramWithLogFile {
public:
    ProgramWithLogFile(const QString &executable, const QString &dataHome,
                       const QProcessEnvironment &display, const QString &logFile)
        : m_logFile(logFile)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_DATA_HOME", dataHome);
        environment.insert("XDG_CONFIG_HOME", dataHome + "/config");
        for (const QString &name : display.keys()) environment.insert(name, display.value(name));
        m_process.setProcessEnvironment(environment);
        m_process.setStandardErrorFile(logFile, QIODevice::Append);
        m_process.start(executable, {});
    }
    ~ProgramWithLogFile()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString log() const { return QString::fromLocal8Bit(qv::test::FileBytes(m_logFile)); }

    bool waitForLog(const QString &text, int milliseconds, int times = 1) const
    {
        QDeadlineTimer deadline(milliseconds);
        while (log().count(text) < times) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(100);
        }
        return true;
    }

    // The exit code, or -1 when the program was killed or did not end in time.
    int waitForExit()
    {
        return m_process.waitForFinished(30000) && m_process.exitStatus() == QProcess::NormalExit
                   ? m_process.exitCode()
                   : -1;
    }

private:
    QString m_logFile;
    QProcess m_process;
};

// A shop's data folder whose settings ask for tabbed child windows and name the test update
// server, a copy of the program, and the server's folder, where offer() puts a new build.
class UpdateRoads : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qv::IsOnline())
            GTEST_SKIP() << "an update runs only on a machine with a network";
        ASSERT_EQ(qv::BuiltInUpdatePublicKey(), signer.publicKey())
            << "the test build must trust the fixed test key of tests/update";
        ASSERT_FALSE(program.isEmpty());
        CreateTablesAsTheFirstStartDoes(dataHome.path());
        ASSERT_TRUE(display.started());
    }
    // A new version the program started ends with the test, however the test ended.
    void TearDown() override { qv::KillProcessByName(name); }

    // The server offers `newBuild` as version 3.3.0.0, to replace the program, signed by the test
    // key; the settings name the server and whether the start-up checks it.
    void offer(const QByteArray &newBuild, bool checkAtStart)
    {
        ASSERT_TRUE(qv::test::WriteFileBytes(served.filePath("qv3/bin/QV3"), newBuild));
        ASSERT_TRUE(qv::test::WriteFileBytes(
            served.filePath("qv3/QV3.INF"),
            signer.signedControl(qv::test::UpdateOffer("3.3.0.0", name, "bin/QV3", newBuild))));
        writeFile(appSystemIni(dataHome.path()),
                  "[General]\nApplication Type=2\n[Update]\nCheck for Updates=" +
                      QByteArray(checkAtStart ? "1" : "0") +
                      "\nUpdate URL Connection Type=1\nUpdate Server=" + server.host().toUtf8() +
                      "\n");
    }

    // Waits until the program file is `newBuild`, which is not the size of the old one.
    bool waitUntilInstalled(const QByteArray &newBuild) const
    {
        QDeadlineTimer installing(60000);
        while (QFileInfo(program).size() != newBuild.size() && !installing.hasExpired())
            QTest::qWait(200);
        return qv::test::FileBytes(program) == newBuild;
    }

    const qv::test::TestSigner signer{QStringLiteral(QV_TEST_UPDATE_SIGNER_KEY)};
    QTemporaryDir programFolder, served, dataHome;
    const QString name = QStringLiteral("QV3.update-%1").arg(getpid());
    const QString program = CopyOfTheProgram(programFolder.path(), name);
    // Alive for as long as a sanitizer build under load takes to reach its main window.
    const qv::test::UpdateTestServer server{served.path(),
                                            qv::test::UpdateTestServer::Transport::Plain, -1, 600};
    qv::test::PrivateDisplay display;
};

}  // namespace

// The update check finds a newer version that needs a restart and installs it: start-up ends
// there, before the verification, the login and the main window, leaving the settings files as
// they were and nothing open. The new build is a small stand-in that says its version.
TEST_F(UpdateRoads, UpdateThatNeedsARestartEndsStartUpBeforeTheVerification)
{
    const QByteArray newBuild = qv::test::FileBytes(QV_TEST_APP_NEW);
    offer(newBuild, true);
    const QByteArray systemIniBefore = qv::test::FileBytes(appSystemIni(dataHome.path()));
    const QString productIni = dataHome.filePath("Zubrintek/QV3/QV3.ini");
    const QByteArray productIniBefore = qv::test::FileBytes(productIni);
    const QStringList programFiles =
        QDir(programFolder.path()).entryList(QDir::AllEntries | QDir::Hidden);
    {
        RunningProgram running(program, {}, dataHome.path(), display.environment());
        const QString wizard = display.waitForWindowTitled("Software Update", 90000);
        ASSERT_FALSE(wizard.isEmpty()) << running.account();
        // Next on the offer; the last page follows the installation by itself.
        display.focus(wizard);
        pressInTheBox(display, "Return");
        ASSERT_TRUE(waitUntilInstalled(newBuild)) << running.account();
        // Finish, with "Start the new version now" left on.
        pressInTheBox(display, "Return");
        EXPECT_EQ(running.waitForExit(), 0) << running.account();
        EXPECT_EQ(loggedSteps(running.errors), stepsStoppingAfter("9.3 update check"))
            << running.account();
    }
    EXPECT_EQ(qv::test::FileBytes(appSystemIni(dataHome.path())), systemIniBefore);
    EXPECT_EQ(qv::test::FileBytes(productIni), productIniBefore);
    EXPECT_FALSE(QFileInfo::exists(dataHome.filePath("Zubrintek/QV3/QV3Form.ini")));
    EXPECT_FALSE(QFileInfo::exists(dataHome.filePath("Zubrintek/QV3/Dta/Quorvel.lock")));
    // Nothing of the download or the installation is left beside the program.
    EXPECT_EQ(QDir(programFolder.path()).entryList(QDir::AllEntries | QDir::Hidden), programFiles);

    // Started again, the program is the new version.
    QProcess again;
    again.start(program, {});
    ASSERT_TRUE(again.waitForFinished(10000));
    EXPECT_EQ(again.readAllStandardOutput().trimmed(), "new");
}

// Help > Software Update installs a new version that needs a restart, and Finish leaves "Start
// the new version now" on: the old program closes as the user closes it (its settings written,
// the single-user data let go), and only then the new version starts, on the same data, up to its
// login. The new build is the program itself with a few bytes more.
TEST_F(UpdateRoads, TheNewVersionStartsOnceTheOldHasClosed)
{
    const QByteArray newBuild = qv::test::FileBytes(program) + "\nthe new build\n";
    offer(newBuild, false);
    const QString logFile = dataHome.filePath("session.log");
    {
        ProgramWithLogFile old(program, dataHome.path(), display.environment(), logFile);
        ASSERT_FALSE(
            display.waitForWindow([](QSize size) { return size == LoginSize; }, 90000).isEmpty())
            << old.log().toStdString();
        display.press("Return");
        const QString main = display.waitForWindow(IsMainWindow, 60000);
        ASSERT_FALSE(main.isEmpty()) << old.log().toStdString();
        ASSERT_TRUE(old.waitForLog("Start-up: 11 message loop", 60000)) << old.log().toStdString();
        ClickSoftwareUpdate(display, main);
        const QString wizard = display.waitForWindowTitled("Software Update", 60000);
        ASSERT_FALSE(wizard.isEmpty()) << old.log().toStdString();
        display.focus(wizard);
        pressInTheBox(display, "Return");
        ASSERT_TRUE(waitUntilInstalled(newBuild)) << old.log().toStdString();
        pressInTheBox(display, "Return");
        EXPECT_EQ(old.waitForExit(), 0) << old.log().toStdString();
        const QString oldLog = old.log().section("Start-up: 12 end", 0, 0) + "Start-up: 12 end";
        EXPECT_EQ(loggedSteps(oldLog), EveryStep) << old.log().toStdString();
        EXPECT_TRUE(
            qv::test::FileBytes(appSystemIni(dataHome.path())).contains("Application Type=0"));

        // The new version, from the replaced file, gets through the data's verification to its
        // login.
        EXPECT_TRUE(old.waitForLog("Start-up: 9.6 login", 90000, 2)) << old.log().toStdString();
        EXPECT_FALSE(old.log().contains("could not be opened more than once"))
            << old.log().toStdString();
        qv::KillProcessByName(name);
        EXPECT_TRUE(old.waitForLog("Start-up: 12 end", 30000, 2)) << old.log().toStdString();
    }
}
