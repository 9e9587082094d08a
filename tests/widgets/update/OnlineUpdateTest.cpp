#include <gtest/gtest.h>

#include "framework/core/AppEnvironment.h"
#include "framework/core/SystemSettings.h"
#include "framework/update/UpdateHttp.h"
#include "framework/widgets/update/OnlineUpdate.h"
#include "framework/widgets/update/TUpdateWizard.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TestFiles.h"
#include "tests/update/TestSigner.h"
#include "tests/update/UpdateTestServer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTimer>

#include <unistd.h>

using namespace qv;
using qv::test::FileBytes;
using qv::test::RecordingMessageBoxes;
using qv::test::TestSigner;
using qv::test::UpdateTestServer;
using qv::test::WriteFileBytes;

namespace {

QByteArray runProgram(const QString &path)
{
    QProcess process;
    process.start(path, {});
    return process.waitForFinished(10000) ? process.readAllStandardOutput().trimmed()
                                          : QByteArray("did not end");
}

// The program's folder holds the old build under this test program's own name, so the restart
// starts it; the server offers the new build.
class OnlineUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install.isValid() && served.isValid());
        ownName = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        installed = install.filePath(ownName);
        ASSERT_TRUE(QFile::copy(QV_TEST_APP_OLD, installed));
        newBuild = FileBytes(QV_TEST_APP_NEW);
        ASSERT_TRUE(WriteFileBytes(served.filePath("qv3/bin/app"), newBuild));
        server = std::make_unique<UpdateTestServer>(served.path());
        AppSystemSettings = TAppSystemSettings();
        AppSystemSettings.UpdateServer = server->host();
        AppSystemSettings.UpdateURLConnectionType = 1;
        UpdateFileName = "qv3/QV3.INF";
        AppNeedsRestart = false;
        TUpdateRunEnvironment environment;
        environment.isOnline = [this] { return online; };
        environment.countOwnProcesses = [this] { return copies; };
        environment.publicKey = signer.publicKey();
        environment.currentVersion = "3.2.4.0";
        environment.installDir = install.path();
        environment.execWizard = [this](TUpdateWizard &wizard) { driveWizard(wizard); };
        environment.startProgram = [this](const QString &program) { started << program; };
        SetUpdateRunEnvironment(environment);
    }
    void TearDown() override
    {
        SetUpdateRunEnvironment({});
        AppSystemSettings = TAppSystemSettings();
        UpdateFileName.clear();
        AppNeedsRestart = false;
    }

    void offer(const QByteArray &version, const TestSigner &by, const QByteArray &flags = "")
    {
        ASSERT_TRUE(WriteFileBytes(
            served.filePath("qv3/QV3.INF"),
            by.signedControl(test::UpdateOffer(version, ownName, "bin/app", newBuild, flags))));
    }

    // Shows the wizard, presses Next on the offer and waits for the last page, as a user would.
    void driveWizard(TUpdateWizard &wizard)
    {
        ++wizardsShown;
        wizard.show();
        if (wizard.currentId() == TUpdateWizard::OfferPage)
            wizard.next();
        QElapsedTimer waited;
        waited.start();
        while (wizard.currentId() != TUpdateWizard::ResultPage && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        lastPage = wizard.currentPage()->title() + ": " + wizard.failure();
        wizard.accept();
    }

    TestSigner signer;
    QTemporaryDir install, served;
    std::unique_ptr<UpdateTestServer> server;
    QString ownName, installed;
    QByteArray newBuild;
    bool online = true;
    int copies = 1;
    int wizardsShown = 0;
    QString lastPage;
    QStringList started;
};

// 3.2.4.1 against the running 3.2.4.0: the same number, so mode 0 offers nothing while mode 1
// installs; a second running copy stops modes 0 and 1 but not mode 2, which installs even the
// version that runs.
TEST_F(OnlineUpdateTest, ResultCodesByMode)
{
    const struct {
        const char *offered;
        UpdateType mode;
        int copies;
        int code;
        int wizards;
    } cases[] = {
        {"3.2.4.1", UpdateType::MajorUpdate, 1, UpdateNoNewVersion, 0},
        {"3.2.4.0", UpdateType::MinorUpdate, 1, UpdateNoNewVersion, 0},
        {"3.2.5.0", UpdateType::MajorUpdate, 2, UpdateProgramRunsTwice, 0},
        {"3.2.4.1", UpdateType::MinorUpdate, 2, UpdateProgramRunsTwice, 0},
        {"3.2.4.1", UpdateType::MinorUpdate, 1, UpdateWizardRan, 1},
        {"3.2.4.0", UpdateType::FullUpdate, 2, UpdateWizardRan, 1},
    };
    for (const auto &c : cases) {
        offer(c.offered, signer);
        copies = c.copies;
        wizardsShown = 0;
        EXPECT_EQ(RunOnlineUpdate("", c.mode), c.code) << c.offered << " " << int(c.mode);
        EXPECT_EQ(wizardsShown, c.wizards) << c.offered << " " << int(c.mode);
        if (c.wizards == 0) {
            EXPECT_EQ(runProgram(installed), "old");
        }
    }
}

// An old signed control file served again, even marked unconditional, is no offer to a check or
// to the start-up; the Unconditional Update installs its older version only after a question that
// names both versions is answered Yes.
TEST_F(OnlineUpdateTest, AnOlderVersionIsNeverInstalledUnasked)
{
    RecordingMessageBoxes boxes;
    offer("3.1.0.0", signer, "Unconditional=1\n");
    EXPECT_EQ(RunOnlineUpdate("", UpdateType::MinorUpdate), UpdateNoNewVersion);
    EXPECT_EQ(RunOnlineUpdate("", UpdateType::MajorUpdate), UpdateNoNewVersion);
    StartupUpdateCheck("");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(wizardsShown, 0);

    boxes.confirmAnswer = mrNo;
    EXPECT_EQ(RunOnlineUpdate("", UpdateType::FullUpdate), UpdateWizardRan);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Confirmation);
    EXPECT_EQ(boxes.boxes[0].heading, "Zubrintek Internet Update");
    EXPECT_EQ(boxes.boxes[0].message,
              "Version 3.1.0.0 is older than the installed version "
              "3.2.4.0. Do you wish to install the older version?");
    EXPECT_EQ(wizardsShown, 0);
    EXPECT_EQ(runProgram(installed), "old");

    boxes.confirmAnswer = mrYes;
    EXPECT_EQ(RunOnlineUpdate("", UpdateType::FullUpdate), UpdateWizardRan);
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(wizardsShown, 1);
    EXPECT_EQ(runProgram(installed), "new");
}

// A control file that does not verify is an error, not "no updates", and the box says it is not
// the maker's; an unreachable server is "no updates".
TEST_F(OnlineUpdateTest, UnverifiedControlFileIsAnError)
{
    TestSigner stranger;
    offer("3.2.5.0", stranger);
    {
        RecordingMessageBoxes boxes;
        CheckForUpdates("", UpdateType::MinorUpdate);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].heading, "Zubrintek Internet Update");
        EXPECT_EQ(boxes.boxes[0].message,
                  "The update description is not signed by the maker. Nothing was installed.");
    }
    EXPECT_EQ(RunOnlineUpdate("", UpdateType::MajorUpdate), UpdateFailed);
    EXPECT_EQ(RunOnlineUpdate("", UpdateType::MinorUpdate), UpdateFailed);
    server->stop();
    EXPECT_EQ(RunOnlineUpdate("", UpdateType::MinorUpdate), UpdateNoNewVersion);
    EXPECT_EQ(wizardsShown, 0);
    EXPECT_EQ(runProgram(installed), "old");
}

TEST_F(OnlineUpdateTest, WizardInstallsAndRestartsTheNewVersion)
{
    offer("3.2.5.0", signer);
    EXPECT_EQ(RunOnlineUpdate("", UpdateType::MinorUpdate), UpdateWizardRan);
    EXPECT_EQ(lastPage, "The update is installed: ");
    EXPECT_TRUE(AppNeedsRestart);
    ASSERT_EQ(started, QStringList{installed});
    EXPECT_EQ(runProgram(started.front()), "new");
}

// A failed update says so on the wizard's last page and counts as an error of the wizard.
TEST_F(OnlineUpdateTest, WizardTellsWhatFailed)
{
    TestSigner stranger;
    offer("3.2.5.0", stranger);
    const std::unique_ptr<TsWebUpdate> update =
        std::make_unique<TsWebUpdate>("http://" + server->host() + "/qv3/QV3.INF",
                                      FetchUpdateControl, signer.publicKey(), "3.2.4.0");
    update->appUpdateType = UpdateType::FullUpdate;
    EXPECT_EQ(RunUpdateWizard(*update, ""), UpdateFailed);
    EXPECT_EQ(lastPage,
              "The update failed: The update description is not signed by the maker. "
              "Nothing was installed.");
    EXPECT_FALSE(AppNeedsRestart);
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(runProgram(installed), "old");
}

// An install this user may not change (owned by root) is refused before anything is downloaded,
// and the last page says what to do.
TEST_F(OnlineUpdateTest, InstallThatCannotBeChangedIsReported)
{
    // A folder without write permission stops a plain user; root needs a read-only file system.
    ASSERT_TRUE(QFile::setPermissions(install.path(), QFile::ReadOwner | QFile::ExeOwner));
    QString folder = install.path();
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        folder = "/proc/sys";
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        GTEST_SKIP() << "no folder this user cannot write";
    TUpdateRunEnvironment environment;
    environment.publicKey = signer.publicKey();
    environment.currentVersion = "3.2.4.0";
    environment.installDir = folder;
    environment.execWizard = [this](TUpdateWizard &wizard) { driveWizard(wizard); };
    SetUpdateRunEnvironment(environment);
    offer("3.2.5.0", signer);
    TsWebUpdate update("http://" + server->host() + "/qv3/QV3.INF", FetchUpdateControl,
                       signer.publicKey(), "3.2.4.0");
    EXPECT_EQ(RunUpdateWizard(update, ""), UpdateFailed);
    EXPECT_EQ(lastPage, "The update failed: The program's folder \"" + folder +
                            "\" cannot be changed by this user. Ask the administrator to "
                            "install the new version.");
    EXPECT_FALSE(AppNeedsRestart);
    QFile::setPermissions(install.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(runProgram(installed), "old");
}

// Cancel while the download waits on a server that never answers: nothing is installed, nothing
// is left behind, and a cancel is no error.
TEST_F(OnlineUpdateTest, CancelLeavesTheInstallUntouched)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QByteArray body = "Zubrintek\nVersion=3.2.5.0\nFile=" + ownName.toUtf8() +
                            "\thttp://127.0.0.1:" + QByteArray::number(silent.serverPort()) +
                            "/app\t" + QByteArray::number(newBuild.size()) + "\t" +
                            QCryptographicHash::hash(newBuild, QCryptographicHash::Sha256).toHex() +
                            "\n";
    ASSERT_TRUE(WriteFileBytes(served.filePath("qv3/QV3.INF"), signer.signedControl(body)));
    TUpdateRunEnvironment environment;
    environment.isOnline = [] { return true; };
    environment.countOwnProcesses = [] { return 1; };
    environment.publicKey = signer.publicKey();
    environment.currentVersion = "3.2.4.0";
    environment.installDir = install.path();
    bool cancelledOnProgress = false;
    environment.execWizard = [&](TUpdateWizard &wizard) {
        ++wizardsShown;
        wizard.show();
        wizard.next();
        QApplication::processEvents(QEventLoop::AllEvents, 200);
        cancelledOnProgress = wizard.currentId() == TUpdateWizard::ProgressPage;
        wizard.reject();
    };
    SetUpdateRunEnvironment(environment);
    EXPECT_EQ(RunOnlineUpdate("", UpdateType::MinorUpdate), UpdateWizardRan);
    EXPECT_TRUE(cancelledOnProgress);
    EXPECT_EQ(wizardsShown, 1);
    EXPECT_FALSE(AppNeedsRestart);
    EXPECT_EQ(runProgram(installed), "old");
    EXPECT_EQ(
        QDir(install.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList{ownName});
}

TEST_F(OnlineUpdateTest, MessagesOfCheckForUpdates)
{
    RecordingMessageBoxes boxes;
    offer("3.2.4.0", signer);
    CheckForUpdates("", UpdateType::MinorUpdate);
    copies = 2;
    offer("3.2.5.0", signer);
    CheckForUpdates("", UpdateType::MajorUpdate);
    online = false;
    CheckForUpdates("", UpdateType::FullUpdate);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[0].message, "There are no updates available.");
    EXPECT_EQ(boxes.boxes[1].heading, "Zubrintek Internet Update\nAn update is available.");
    EXPECT_EQ(boxes.boxes[1].message, "Setup has detected that \"" + ownName +
                                          "\" is currently running. Please close all instances "
                                          "of it now and try again.");
    EXPECT_EQ(boxes.boxes[2].heading, "Zubrintek Internet Update");
    EXPECT_EQ(boxes.boxes[2].message, "No Internet");
    EXPECT_EQ(wizardsShown, 0);
}

// The start-up check shows nothing offline, with the check off or without a newer version.
TEST_F(OnlineUpdateTest, StartupCheckIsSilentUnlessANewVersionIsOffered)
{
    RecordingMessageBoxes boxes;
    offer("3.2.5.0", signer);
    online = false;
    StartupUpdateCheck("");
    online = true;
    AppSystemSettings.CheckForUpdates = false;
    StartupUpdateCheck("");
    AppSystemSettings.CheckForUpdates = true;
    offer("3.2.4.1", signer);
    StartupUpdateCheck("");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(wizardsShown, 0);
    offer("3.2.5.0", signer);
    StartupUpdateCheck("");
    EXPECT_EQ(wizardsShown, 1);
    EXPECT_EQ(runProgram(installed), "new");
}

// While the server is probed the check's window takes input, so its Cancel ends a probe of a
// server that never answers: the check returns at once, says nothing and offers no wizard.
TEST_F(OnlineUpdateTest, CancelEndsACheckWhoseServerStalls)
{
    RecordingMessageBoxes boxes;
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    AppSystemSettings.UpdateServer = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    AppSystemSettings.UpdateURLConnectionType = 0;
    int windows = 0;
    QObject::connect(&silent, &QTcpServer::newConnection, [&windows] {
        QTimer::singleShot(0, [&windows] {
            auto *asking = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(asking, nullptr) << "the check's window is up and takes the input";
            ++windows;
            asking->findChild<QPushButton *>()->click();
        });
    });
    QElapsedTimer elapsed;
    elapsed.start();
    CheckForUpdates("", UpdateType::MinorUpdate);
    EXPECT_LT(elapsed.elapsed(), UpdateRequestTimeoutMs) << "ended by the Cancel";
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(wizardsShown, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the window is gone";
}

}  // namespace
