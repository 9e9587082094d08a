#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <cerrno>

namespace qv::test {

// A pseudo-terminal pair standing in for a serial device: the program opens devicePath(), the
// test plays the device on the other side.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        char name[256] = {};
        if (::openpty(&m_device, &m_program, name, nullptr, nullptr) != 0)
            return;
        m_path = QString::fromLocal8Bit(name);
        termios raw{};
        ::tcgetattr(m_program, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(m_program, TCSANOW, &raw);
        ::fcntl(m_device, F_SETFL, ::fcntl(m_device, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        if (m_device >= 0)
            ::close(m_device);
        if (m_program >= 0)
            ::close(m_program);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool ready() const { return !m_path.isEmpty(); }
    // Where the program opens its port.
    const QString &devicePath() const { return m_path; }

    // The device sends, and the program's event loop gets the time to read it.
    // More than the line holds goes out as the program reads it.
    void send(const QByteArray &bytes, int settleMilliseconds = 100)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t written =
                ::write(m_device, bytes.constData() + sent, bytes.size() - sent);
            if (written > 0)
                sent += written;
            else if (written < 0 && errno != EAGAIN && errno != EINTR)
                break;
            else
                QTest::qWait(1);
        }
        QTest::qWait(settleMilliseconds);
    }

    // The device is unplugged: the program's side reads an input/output error from now on.
    void unplug()
    {
        if (m_device >= 0)
            ::close(m_device);
        m_device = -1;
    }
    // The line hangs up, as a modem line does: the program's side reads the end of the file
    // from now on. False where the system does not let the test hang a terminal up.
    bool hangUp() { return ::ioctl(m_program, TIOCVHANGUP) == 0; }

    // What the program has sent so far, waiting for up to `expected` bytes.
    QByteArray received(qsizetype expected)
    {
        QByteArray bytes;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                char buffer[256];
                const ssize_t n = ::read(m_device, buffer, sizeof buffer);
                if (n > 0)
                    bytes.append(buffer, n);
                return bytes.size() >= expected;
            },
            2000));
        return bytes;
    }

private:
    int m_device = -1;
    // Held open, so the device side never reads the end of the line between the program's uses.
    int m_program = -1;
    QString m_path;
};

// A device name that stays the same while the device behind it changes, as a device unplugged
// and plugged in again comes back under its name.
class DeviceLink {
public:
    explicit DeviceLink(const PseudoTerminal &line)
        : m_path(m_dir.filePath(QStringLiteral("device")))
    {
        pointTo(line);
    }

    const QString &path() const { return m_path; }
    void pointTo(const PseudoTerminal &line)
    {
        QFile::remove(m_path);
        QFile::link(line.devicePath(), m_path);
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// The processor time the calling thread used while the event loop ran for that long: a thread
// that waits for its devices uses next to none of it.
inline qint64 BusyMillisecondsWhileWaiting(int milliseconds)
{
    auto threadTime = [] {
        timespec now{};
        ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    };
    const qint64 before = threadTime();
    QTest::qWait(milliseconds);
    return threadTime() - before;
}

}  // namespace qv::test
