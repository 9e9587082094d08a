#include <gtest/gtest.h>

#include "TestSigner.h"
#include "UpdateTestServer.h"
#include "framework/update/InstallJournal.h"
#include "framework/update/UpdateDownload.h"
#include "framework/update/UpdateHttp.h"
#include "framework/update/UpdateInstall.h"
#include "framework/update/UpdateVerify.h"
#include "framework/update/WebUpdate.h"
#include "tests/support/TestFiles.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QEventLoop>
#include <QTimer>

#include <sys/stat.h>

using namespace qv;
using qv::test::FileBytes;
using qv::test::TestSigner;
using qv::test::UpdateTestServer;
using qv::test::WriteFileBytes;

namespace {

QByteArray sha256(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

// What the installed program prints when run.
QByteArray runInstalled(const QString &path)
{
    QProcess process;
    process.start(path, {});
    if (!process.waitForFinished(10000))
        return "did not end";
    return process.readAllStandardOutput().trimmed();
}

// Everything in a folder, hidden entries too, as relative paths.
QStringList folderContents(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

TEST(UpdateVerify, FileMatchesDigest)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("f");
    ASSERT_TRUE(WriteFileBytes(path, "contents"));
    const QByteArray digest = sha256("contents");
    EXPECT_TRUE(FileMatchesDigest(path, 8, digest));
    EXPECT_FALSE(FileMatchesDigest(path, 7, digest));
    EXPECT_FALSE(FileMatchesDigest(path, 8, sha256("content!")));
    EXPECT_FALSE(FileMatchesDigest(dir.filePath("missing"), 8, digest));
    EXPECT_FALSE(FileMatchesDigest(dir.path(), 0, sha256("")));
}

// The program's folder with the old build installed as "QvApp", a server folder with the new
// build, and the signed control file offering it.
class UpdateInstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(install.isValid() && served.isValid());
        installed = install.filePath("QvApp");
        ASSERT_TRUE(QFile::copy(QV_TEST_APP_OLD, installed));
        ASSERT_EQ(runInstalled(installed), "old");
        newBuild = FileBytes(QV_TEST_APP_NEW);
        ASSERT_FALSE(newBuild.isEmpty());
        ASSERT_TRUE(WriteFileBytes(served.filePath("qv3/bin/QvApp"), newBuild));
    }

    QByteArray controlFor(const QByteArray &fileBytes, const TestSigner &by) const
    {
        return by.signedControl(test::UpdateOffer("3.2.5.0", "QvApp", "bin/QvApp", fileBytes));
    }

    // Reads the control file at the server, downloads its files and installs them, as the
    // wizard does; the first failure's description, or "" when installed.
    std::string runUpdate(const QString &host)
    {
        const QString address = "http://" + host + "/qv3/QV3.INF";
        TsWebUpdate update(address, FetchUpdateControl, signer.publicKey(), "3.2.4.0");
        if (!update.newVersionAvailable())
            return "control " + std::to_string(int(update.controlError()));
        QTemporaryDir staging(UpdateStagingTemplate(install.path()));
        UpdateDownload download(address, update.control()->files, staging.path());
        QEventLoop loop;
        QObject::connect(&download, &UpdateDownload::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, [&download] { download.cancel(); });
        QTimer::singleShot(0, &download, &UpdateDownload::start);
        loop.exec();
        if (download.error() != UpdateDownloadError::None)
            return "download " + std::to_string(int(download.error()));
        const UpdateInstallResult result =
            InstallStagedFiles(install.path(), staging.path(), update.control()->files);
        return result.error == UpdateInstallError::None
                   ? ""
                   : "install " + std::to_string(int(result.error));
    }

    TestSigner signer;
    QTemporaryDir install, served;
    QString installed;
    QByteArray newBuild;
};

TEST_F(UpdateInstallTest, InstallsTheNewBuild)
{
    ASSERT_TRUE(WriteFileBytes(served.filePath("qv3/QV3.INF"), controlFor(newBuild, signer)));
    QFile::setPermissions(installed, QFile::permissions(installed) | QFile::ExeOther);
    const QFile::Permissions before = QFile::permissions(installed);
    UpdateTestServer server(served.path());
    EXPECT_EQ(runUpdate(server.host()), "");
    EXPECT_EQ(runInstalled(installed), "new");
    EXPECT_EQ(QFile::permissions(installed), before);
    EXPECT_EQ(folderContents(install.path()), QStringList{"QvApp"});
}

// Whatever goes wrong before the new files are all in place, the old build stays and runs, and
// nothing is left in the program's folder.
TEST_F(UpdateInstallTest, NothingIsInstalledFromWhatDoesNotVerifyOrArrive)
{
    TestSigner stranger;
    QByteArray tampered = newBuild;
    tampered[tampered.size() / 2] = char(tampered[tampered.size() / 2] ^ 1);
    const struct {
        const char *what;
        QByteArray served;   // the file the server hands out
        QByteArray control;  // the control file it hands out
        qint64 cutAfter;     // -1: the whole file
        const char *failure;
    } cases[] = {
        {"tampered file", tampered, controlFor(newBuild, signer), -1, "download 3"},
        {"bad signature", newBuild, controlFor(newBuild, stranger), -1, "control 5"},
        {"server stops mid-download", newBuild, controlFor(newBuild, signer), 4096, nullptr},
        {"longer file", newBuild + "x", controlFor(newBuild, signer), -1, "download 2"},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteFileBytes(served.filePath("qv3/bin/QvApp"), c.served));
        ASSERT_TRUE(WriteFileBytes(served.filePath("qv3/QV3.INF"), c.control));
        UpdateTestServer server(served.path(), UpdateTestServer::Transport::Plain, c.cutAfter);
        const std::string failure = runUpdate(server.host());
        if (c.failure)
            EXPECT_EQ(failure, c.failure) << c.what;
        else
            EXPECT_TRUE(failure.starts_with("download ")) << c.what << ": " << failure;
        EXPECT_EQ(runInstalled(installed), "old") << c.what;
        EXPECT_EQ(folderContents(install.path()), QStringList{"QvApp"}) << c.what;
    }
}

// A file that cannot take its place puts back the ones already replaced, and takes away the ones
// already added with their folders.
TEST_F(UpdateInstallTest, FailedReplaceRestoresTheOldFiles)
{
    QTemporaryDir staging(UpdateStagingTemplate(install.path()));
    ASSERT_TRUE(WriteFileBytes(staging.filePath("QvApp"), newBuild));
    ASSERT_TRUE(WriteFileBytes(staging.filePath("share/more"), "more"));
    ASSERT_TRUE(WriteFileBytes(staging.filePath("data/added"), "added"));
    // "data" is a file here, so "data/added" cannot be placed.
    ASSERT_TRUE(WriteFileBytes(install.filePath("data"), "a file"));
    QFile::setPermissions(install.filePath("data"), QFile::Permissions(0x7755));
    UpdateFile app{"QvApp", "QvApp", newBuild.size(), sha256(newBuild)};
    UpdateFile more{"share/more", "more", 4, sha256("more")};
    UpdateFile added{"data/added", "added", 5, sha256("added")};
    const UpdateInstallResult result =
        InstallStagedFiles(install.path(), staging.path(), {app, more, added});
    EXPECT_EQ(result.error, UpdateInstallError::ReplaceFailed);
    EXPECT_EQ(result.fileName, "data/added");
    EXPECT_EQ(runInstalled(installed), "old");
    EXPECT_EQ(FileBytes(install.filePath("data")), "a file");
    EXPECT_FALSE(QFileInfo::exists(install.filePath("share")));
}

// The installer killed just before one of its renames leaves old and new files mixed; the next
// start of the program, whichever build it is then, puts the old files back and runs the old build.
// The folders made for added files go with them.
TEST_F(UpdateInstallTest, AnInstallationKilledPartWayIsUndoneAtTheNextStart)
{
    const QByteArray oldBuild = FileBytes(QV_TEST_APP_OLD);
    const QStringList files = {"QvApp", "data/added.txt", "share/doc/added.txt", "data/part.txt"};
    for (const QString &killAt : files) {
        SCOPED_TRACE(killAt.toStdString());
        QFile::remove(installed);
        ASSERT_TRUE(QFile::copy(QV_TEST_APP_OLD, installed));
        ASSERT_TRUE(WriteFileBytes(install.filePath("data/part.txt"), "old part"));
        QTemporaryDir staging(UpdateStagingTemplate(install.path()));
        ASSERT_TRUE(WriteFileBytes(staging.filePath("QvApp"), newBuild));
        ASSERT_TRUE(WriteFileBytes(staging.filePath("data/added.txt"), "added"));
        ASSERT_TRUE(WriteFileBytes(staging.filePath("share/doc/added.txt"), "added"));
        ASSERT_TRUE(WriteFileBytes(staging.filePath("data/part.txt"), "new part"));

        QProcess installer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QV_TEST_KILL_AT", install.filePath(killAt));
        installer.setProcessEnvironment(environment);
        installer.start(QV_TEST_INSTALLER, QStringList{install.path(), staging.path()} + files);
        ASSERT_TRUE(installer.waitForFinished(30000));
        ASSERT_EQ(installer.exitStatus(), QProcess::CrashExit) << "killed part-way";
        ASSERT_TRUE(QFileInfo::exists(InstallJournalPath(install.path())));
        EXPECT_EQ(FileBytes(installed) == newBuild, killAt != "QvApp") << "the build on disk";

        QProcess restarted;
        restarted.start(installed, {});
        ASSERT_TRUE(restarted.waitForFinished(10000));
        EXPECT_EQ(restarted.readAllStandardOutput().trimmed(), "old");
        EXPECT_TRUE(restarted.readAllStandardError().contains(
            "update of " + install.path().toUtf8() + " was undone"))
            << "the program that runs on is told, for its log";
        EXPECT_EQ(FileBytes(installed), oldBuild);
        EXPECT_EQ(FileBytes(install.filePath("data/part.txt")), "old part");
        EXPECT_EQ(folderContents(install.path()), QStringList({"QvApp", "data", "data/part.txt"}))
            << "no added file, staging folder or journal left";
    }
}

// What downloads cut short left in the program's folder goes at the next start, which says so for
// its log; a staging folder an update is using, and whatever is not a staging folder, stay.
TEST_F(UpdateInstallTest, StagingFoldersLeftByInterruptedUpdatesGoAtTheNextStart)
{
    QTemporaryDir outside;
    ASSERT_TRUE(WriteFileBytes(outside.filePath("kept"), "kept"));
    for (const char *left : {".qv-update-Ab12Cd/QvApp", ".qv-update-Ef34Gh/data/part.txt"})
        ASSERT_TRUE(WriteFileBytes(install.filePath(left), newBuild.left(4096)));
    ASSERT_TRUE(WriteFileBytes(install.filePath(".qv-update-note"), "a file"));
    ASSERT_TRUE(QFile::link(outside.path(), install.filePath(".qv-update-link")));
    const UpdateStagingFolder inUse(install.path());
    ASSERT_TRUE(inUse.isValid());
    ASSERT_TRUE(WriteFileBytes(inUse.path() + "/QvApp", "downloading"));

    QProcess started;
    started.start(installed, {});
    ASSERT_TRUE(started.waitForFinished(10000));
    EXPECT_EQ(started.readAllStandardOutput().trimmed(), "old");
    const QString report = QString::fromLocal8Bit(started.readAllStandardError());
    EXPECT_TRUE(report.contains(".qv-update-Ab12Cd") && report.contains(".qv-update-Ef34Gh") &&
                report.contains("were removed"))
        << report.toStdString();
    const QString inUseName = QFileInfo(inUse.path()).fileName();
    QStringList kept = {".qv-update-link", ".qv-update-note", inUseName, inUseName + "/QvApp",
                        "QvApp"};
    kept.sort();
    EXPECT_EQ(folderContents(install.path()), kept);
    EXPECT_EQ(FileBytes(outside.filePath("kept")), "kept");
}

TEST_F(UpdateInstallTest, AnUnfinishedInstallationIsLeftToTheProcessInstallingIt)
{
    ASSERT_TRUE(WriteFileBytes(InstallJournalPath(install.path()), "QvInstallJournal\n"));
    {
        InstallFolderLock installing(install.path());
        ASSERT_TRUE(installing.held());
        EXPECT_EQ(RecoverInterruptedInstall(install.path()).outcome, InstallRecoveryOutcome::Busy);
    }
    // A journal that names a file outside the program's folder is not acted on.
    ASSERT_TRUE(WriteFileBytes(InstallJournalPath(install.path()),
                               "QvInstallJournal\nFile=QvApp\t.qv-update-x/.old/QvApp\t"
                               ".qv-update-x/QvApp\nFile=../outside\t\t.qv-update-x/outside\n"));
    EXPECT_EQ(RecoverInterruptedInstall(install.path()).outcome, InstallRecoveryOutcome::Failed);
    EXPECT_TRUE(QFileInfo::exists(InstallJournalPath(install.path())));
    EXPECT_EQ(FileBytes(installed), FileBytes(QV_TEST_APP_OLD));
}

// A replaced file keeps the permissions of the file it replaces; a file the installation adds
// gets those of its kind, a program's or a plain file's, under the user's umask.
TEST_F(UpdateInstallTest, EachInstalledFileGetsThePermissionsOfItsPlaceOrKind)
{
    ASSERT_TRUE(QFile::setPermissions(installed, QFileDevice::Permissions(0x7750)));
    ASSERT_TRUE(WriteFileBytes(install.filePath("notes.txt"), "old"));
    ASSERT_TRUE(
        QFile::setPermissions(install.filePath("notes.txt"), QFileDevice::Permissions(0x6000)));
    QTemporaryDir staging(UpdateStagingTemplate(install.path()));
    const struct {
        const char *name;
        QByteArray contents;
        mode_t mode;
    } cases[] = {
        {"QvApp", newBuild, 0750},          {"notes.txt", "new", 0600},
        {"bin/tool", newBuild, 0750},       {"bin/run.sh", "#!/bin/sh\necho new\n", 0750},
        {"share/readme.txt", "text", 0640},
    };
    QList<UpdateFile> files;
    for (const auto &c : cases) {
        ASSERT_TRUE(WriteFileBytes(staging.filePath(c.name), c.contents));
        files.append({c.name, c.name, c.contents.size(), sha256(c.contents)});
    }
    const mode_t umaskBefore = ::umask(027);
    const UpdateInstallResult result = InstallStagedFiles(install.path(), staging.path(), files);
    ::umask(umaskBefore);
    ASSERT_EQ(result.error, UpdateInstallError::None);
    for (const auto &c : cases) {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(install.filePath(c.name)).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode) << c.name;
    }
    EXPECT_EQ(runInstalled(install.filePath("bin/tool")), "new");
}

}  // namespace
