/*
 * Lists the running processes from /proc and matches them by executable file name or full path,
 * without regard to case. Each process's path comes from its exe link or, failing that, from the
 * first argument of its command line. Every public function takes a fresh listing, so its answer
 * holds only for the moment /proc was read.
 */
#include "framework/update/ProcessRoutines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace qv {

namespace {

struct RunningProcess {
    pid_t pid = 0;
    QString executable;
};

// A replaced or deleted executable still shows under its old path with this mark.
constexpr QLatin1String DeletedMark(" (deleted)");

QString executableOf(const QString &procDir)
{
    QString path = QFile::symLinkTarget(procDir + QStringLiteral("/exe"));
    // A deleted or replaced executable's link ends in this mark; cutting it off lets the process
    // still match by its old path.
    if (path.endsWith(DeletedMark))
        path.chop(DeletedMark.size());
    if (!path.isEmpty())
        return path;
    // Another user's process hides its exe link; its command line stays readable.
    QFile cmdline(procDir + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = cmdline.read(4096);
    // Arguments are separated by NUL bytes, so the text before the first NUL is the program as it
    // was started; at most 4096 bytes are read.
    return QString::fromLocal8Bit(text.left(text.indexOf('\0')));
}

QList<RunningProcess> runningProcesses()
{
    QList<RunningProcess> processes;
    const QStringList entries =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool ok = false;
        const pid_t pid = pid_t(entry.toInt(&ok));
        // Only numeric folders of /proc are processes; one whose path cannot be read is left out
        // and so never matches.
        if (!ok || pid <= 0)
            continue;
        const QString executable = executableOf(QStringLiteral("/proc/") + entry);
        if (!executable.isEmpty())
            processes.append({pid, executable});
    }
    return processes;
}

bool matches(const RunningProcess &process, const QString &name)
{
    return QFileInfo(process.executable).fileName().compare(name, Qt::CaseInsensitive) == 0 ||
           process.executable.compare(name, Qt::CaseInsensitive) == 0;
}

}  // namespace

bool IsProcessRunning(const QString &name)
{
    const QList<RunningProcess> processes = runningProcesses();
    return std::any_of(processes.cbegin(), processes.cend(),
                       [&name](const RunningProcess &p) { return matches(p, name); });
}

bool KillProcessByName(const QString &name)
{
    bool lastDelivered = false;
    for (const RunningProcess &process : runningProcesses()) {
        // This process is skipped so it never signals itself. Each match overwrites the result, so
        // if the first of two signals fails and the second is delivered, the result is true.
        if (process.pid != getpid() && matches(process, name))
            lastDelivered = ::kill(process.pid, SIGTERM) == 0;
    }
    return lastDelivered;
}

int CountProcessesLike(const QString &executable)
{
    const QString name = QFileInfo(executable).fileName();
    const QList<RunningProcess> processes = runningProcesses();
    return int(std::count_if(processes.cbegin(), processes.cend(), [&](const RunningProcess &p) {
        return matches(p, name) || matches(p, executable);
    }));
}

int CountOwnProcesses()
{
    return CountProcessesLike(QCoreApplication::applicationFilePath());
}

}  // namespace qv
