#pragma once

#include <QLatin1StringView>
#include <QString>

#include <algorithm>
#include <iterator>
#include <vector>

namespace qv {

// libpq settings of every connection the program makes to a database server. A server that does
// not answer is given up after ten seconds. A server machine that vanishes from the network while
// a statement waits for its answer, or while a connection waits for notifications, is found within
// about half a minute, by TCP keepalives and by the limit on data the server has not acknowledged,
// instead of after the system's own limits (hours); the connection is then lost as any other.
struct TServerConnectionSetting {
    const char *key;
    const char *value;
};

inline constexpr TServerConnectionSetting ServerConnectionSettings[] = {
    {"connect_timeout", "10"},    {"keepalives", "1"},       {"keepalives_idle", "10"},
    {"keepalives_interval", "5"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "30000"},
};

// libpq's ways of securing a connection ("sslmode"), from none to an encrypted line to a server
// whose certificate names it. Below "require", a server, or anyone between, that declines TLS
// gets the line, and the password, in clear.
inline constexpr const char *SslModes[] = {"disable", "allow",     "prefer",
                                           "require", "verify-ca", "verify-full"};

inline bool IsSslMode(const QString &mode)
{
    return std::any_of(std::begin(SslModes), std::end(SslModes),
                       [&](const char *known) { return mode == QLatin1StringView(known); });
}

// Adds the settings, and sslMode unless it is empty (libpq's own choice then), to the key and
// value lists given to libpq's connection functions. sslMode must outlive the lists.
inline void AddServerConnectionSettings(std::vector<const char *> &keys,
                                        std::vector<const char *> &values, const char *sslMode)
{
    for (const TServerConnectionSetting &setting : ServerConnectionSettings) {
        keys.push_back(setting.key);
        values.push_back(setting.value);
    }
    if (*sslMode != '\0') {
        keys.push_back("sslmode");
        values.push_back(sslMode);
    }
}

}  // namespace qv
