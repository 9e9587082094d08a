#include <gtest/gtest.h>

#include "framework/update/ProcessRoutines.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace qv;

namespace {

// A copy of sleep under a name of the test's choosing, so the routines find it by that name.
class NamedSleeper {
public:
    NamedSleeper(const QTemporaryDir &dir, const QString &name) : m_path(dir.filePath(name))
    {
        if (!QFile::exists(m_path))
            QFile::copy(QStringLiteral("/bin/sleep"), m_path);
        m_process.start(m_path, {QStringLiteral("60")});
        m_process.waitForStarted(5000);
    }
    ~NamedSleeper()
    {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QProcess &process() { return m_process; }
    const QString &path() const { return m_path; }

private:
    QString m_path;
    QProcess m_process;
};

TEST(ProcessRoutines, FindsAndEndsProcessesByNameOrPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(IsProcessRunning("QvSleeperNone"));
    EXPECT_FALSE(KillProcessByName("QvSleeperNone"));

    NamedSleeper first(dir, "QvSleeper");
    NamedSleeper second(dir, "QvSleeper");
    ASSERT_EQ(first.process().state(), QProcess::Running);
    EXPECT_TRUE(IsProcessRunning("qvsleeper"));
    EXPECT_TRUE(IsProcessRunning(first.path()));
    EXPECT_FALSE(IsProcessRunning("QvSleep"));

    EXPECT_TRUE(KillProcessByName("QVSLEEPER"));
    for (NamedSleeper *s : {&first, &second}) {
        ASSERT_TRUE(s->process().waitForFinished(5000));
        EXPECT_EQ(s->process().exitStatus(), QProcess::CrashExit);
    }
    EXPECT_FALSE(IsProcessRunning("QvSleeper"));
}

// Processes of the same executable name count wherever they run from; this program counts itself
// (other test programs of the same name may run beside it, so only "at least" holds for it).
TEST(ProcessRoutines, CountsProcessesOfOneExecutable)
{
    EXPECT_GE(CountOwnProcesses(), 1);
    QTemporaryDir dir, otherDir;
    ASSERT_TRUE(dir.isValid() && otherDir.isValid());
    const QString executable = dir.filePath("QvCounted");
    EXPECT_EQ(CountProcessesLike(executable), 0);
    NamedSleeper first(dir, "QvCounted");
    NamedSleeper second(otherDir, "qvcounted");
    ASSERT_EQ(second.process().state(), QProcess::Running);
    EXPECT_EQ(CountProcessesLike(executable), 2);
}

}  // namespace
