/*
 * Checks `LaunchDesktopProgram`, which starts a launcher program without waiting for it and calls
 * back only when the launcher fails, with a reason chosen by how it ended. Each test writes small
 * shell scripts into a temporary folder and uses them as launchers, so every way of ending can be
 * produced on demand. The callbacks run later, so each test polls with `QTest::qWaitFor` until a
 * reason arrives or the time runs out.
 */
#include "framework/widgets/base/DesktopLauncher.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace qv::test {
namespace {

class DesktopLauncher : public ::testing::Test {
protected:
    // A launcher of this shell script.
    QString launcher(const QString &name, const QByteArray &script) const
    {
        // The script lives in the fixture's temporary folder, which is removed along with the
        // fixture.
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The `#!/bin/sh` line lets the file run as a program on its own; the script body follows
        // it.
        file.write("#!/bin/sh\n" + script);
        file.close();
        // Without the owner's execute bit the launcher could not be started, and every case would
        // report a start failure instead.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir folder;
};

// The launcher's exit code tells what went wrong (the codes of xdg-utils); success says nothing.
TEST_F(DesktopLauncher, TellsWhyALauncherFailed)
{
    // A null script writes no file, so the path names a launcher that does not exist.
    const struct {
        const char *script;
        QString reason;  // %1: the launcher's path
    } cases[] = {
        {"exit 2", "The file to open does not exist."},
        {"exit 3", "No program is set up on this desktop to open it."},
        {"exit 4", "The program set up on this desktop to open it failed."},
        {"exit 1", "%1 ended with the code 1."},
        {"kill -KILL $$", "%1 stopped before it had finished."},
        {nullptr, "%1 cannot be started: it is not installed (package xdg-utils)."},
    };
    int number = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script ? c.script : "missing");
        // Each case gets its own file name, so no script is rewritten while an earlier launcher
        // may still be running.
        const QString name = QStringLiteral("launcher%1").arg(++number);
        const QString path =
            c.script ? launcher(name, c.script) : folder.filePath(QStringLiteral("missing"));
        QStringList reasons;
        LaunchDesktopProgram(path, {QStringLiteral("https://example.com")},
                             [&reasons](const QString &reason) { reasons << reason; });
        // The reason arrives asynchronously; up to 30 seconds are allowed for it.
        ASSERT_TRUE(QTest::qWaitFor([&reasons] { return !reasons.isEmpty(); }, 30000));
        // Exactly one reason is expected, with `%1` replaced by the launcher's path.
        EXPECT_EQ(reasons, QStringList{QString(c.reason).replace("%1", path)});
    }
}

// The launcher is not waited for: it may wait on the program it starts. A launcher that
// succeeded, and one still running, say nothing.
TEST_F(DesktopLauncher, ReturnsAtOnceAndTellsOnlyAFailure)
{
    const QString go = folder.filePath(QStringLiteral("go"));
    const QString opens = launcher(QStringLiteral("opens"), "exit 0\n");
    // This launcher loops until the file named by its first argument exists and then exits with 3,
    // so the test decides when it fails.
    const QString waits =
        launcher(QStringLiteral("waits"), "while [ ! -e \"$1\" ]; do sleep 0.05; done\nexit 3\n");
    QStringList openReasons;
    QStringList waitReasons;
    LaunchDesktopProgram(opens, {}, [&](const QString &reason) { openReasons << reason; });
    LaunchDesktopProgram(waits, {go}, [&](const QString &reason) { waitReasons << reason; });
    // After 300 ms the looping launcher is still running, so no reason may have arrived yet.
    QTest::qWait(300);
    EXPECT_TRUE(waitReasons.isEmpty()) << "still running";

    // Creating the file ends the loop, and the launcher's exit code 3 then becomes the reported
    // reason.
    QFile(go).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !waitReasons.isEmpty(); }, 30000));
    EXPECT_EQ(waitReasons, QStringList{"No program is set up on this desktop to open it."});
    // By now the launcher that exited with 0 has long finished, and it has reported nothing.
    EXPECT_TRUE(openReasons.isEmpty());
}

}  // namespace
}  // namespace qv::test
