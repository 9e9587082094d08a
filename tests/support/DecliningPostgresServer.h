#pragma once

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

namespace qv::test {

// A server on 127.0.0.1 that speaks the start of PostgreSQL's protocol the way a server without
// TLS, or someone between the client and the server, would: it declines every request for an
// encrypted line and asks for the password in clear. It keeps every byte it receives, so a test
// can tell whether a client went on without encryption and what it gave away.
class DecliningPostgresServer {
public:
    DecliningPostgresServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 8) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~DecliningPostgresServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    DecliningPostgresServer(const DecliningPostgresServer &) = delete;
    DecliningPostgresServer &operator=(const DecliningPostgresServer &) = delete;

    // 0 when the server could not be set up.
    int port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // Everything clients have sent so far.
    QByteArray received() const
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }
    // Requests for an encrypted line (TLS or GSSAPI) that were declined.
    int declinedEncryption() const { return m_declined; }
    // Clients that went on without encryption and sent their start-up message.
    int plainStartups() const { return m_startups; }

private:
    static constexpr uint32_t SslRequestCode = 80877103;
    static constexpr uint32_t GssEncRequestCode = 80877104;

    void serve()
    {
        while (!m_stop) {
            pollfd waiting{m_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            talk(client);
            ::close(client);
        }
    }

    void talk(int client)
    {
        for (;;) {
            QByteArray head;
            if (!readBytes(client, 8, head))
                return;
            const uint32_t length = word(head, 0);
            const uint32_t code = word(head, 4);
            if (code == SslRequestCode || code == GssEncRequestCode) {
                ++m_declined;
                if (::send(client, "N", 1, MSG_NOSIGNAL) != 1)
                    return;
                continue;
            }
            QByteArray rest;
            if (length < 8 || length > 10000 || !readBytes(client, length - 8, rest))
                return;
            ++m_startups;
            // AuthenticationCleartextPassword; the answer is kept, then the line closed.
            const char askForPassword[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
            if (::send(client, askForPassword, sizeof askForPassword, MSG_NOSIGNAL) !=
                sizeof askForPassword)
                return;
            QByteArray answer;
            if (readBytes(client, 5, answer) && word(answer, 1) >= 4)
                readBytes(client, std::min<uint32_t>(word(answer, 1) - 4, 10000), answer);
            return;
        }
    }

    // Reads count bytes into bytes, keeping them; false when the client went or the server stops.
    bool readBytes(int client, uint32_t count, QByteArray &bytes)
    {
        while (count > 0 && !m_stop) {
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0)
                continue;
            char block[4096];
            const ssize_t got = ::recv(client, block, std::min<size_t>(count, sizeof block), 0);
            if (got <= 0)
                return false;
            bytes.append(block, got);
            {
                const std::lock_guard lock(m_mutex);
                m_received.append(block, got);
            }
            count -= uint32_t(got);
        }
        return count == 0;
    }

    static uint32_t word(const QByteArray &bytes, int at)
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | uint8_t(bytes[at + i]);
        return value;
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<int> m_declined = 0;
    std::atomic<int> m_startups = 0;
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};

}  // namespace qv::test
