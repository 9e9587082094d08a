#pragma once

#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>

namespace qv::test {

// Shows a folder at a second place through a bind mount (the mount point is made), as an
// administrator may have set up a shared folder, and takes it away again at the end. Only root
// may make one, and not in every container: reason() then tells why, for the test's skip.
class BindMount {
public:
    BindMount(const QString &folder, const QString &mountPoint) : m_mountPoint(mountPoint)
    {
        if (!QDir().mkpath(mountPoint)) {
            m_reason = QStringLiteral("the mount point %1 cannot be made").arg(mountPoint);
            return;
        }
        if (::mount(QFile::encodeName(folder).constData(),
                    QFile::encodeName(mountPoint).constData(), nullptr, MS_BIND, nullptr) != 0) {
            m_reason = QStringLiteral("no bind mount can be made here: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_made = true;
    }
    ~BindMount()
    {
        if (m_made)
            ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    }
    BindMount(const BindMount &) = delete;
    BindMount &operator=(const BindMount &) = delete;

    bool made() const { return m_made; }
    QString reason() const { return m_reason; }

private:
    QString m_mountPoint;
    bool m_made = false;
    QString m_reason;
};

}  // namespace qv::test
