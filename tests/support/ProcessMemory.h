#pragma once

#include <QDir>
#include <QFile>
#include <QString>

namespace qv::test {

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM"); -1 when it cannot be read.
inline qint64 ProcessStatusBytes(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// The memory the process holds now.
inline qint64 ResidentBytes()
{
    return ProcessStatusBytes("VmRSS");
}

// The most the process has held since the last ForgetPeakResident().
inline qint64 PeakResidentBytes()
{
    return ProcessStatusBytes("VmHWM");
}

inline bool ForgetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// The process's threads now.
inline qsizetype ThreadCount()
{
    return QDir(QStringLiteral("/proc/self/task"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
        .size();
}

}  // namespace qv::test
