#pragma once

#include <QByteArray>
#include <QString>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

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
    void send(const QByteArray &bytes, int settleMilliseconds = 100)
    {
        [[maybe_unused]] const ssize_t written = ::write(m_device, bytes.constData(), bytes.size());
        QTest::qWait(settleMilliseconds);
    }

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

}  // namespace qv::test
