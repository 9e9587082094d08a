#pragma once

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

// Adds the settings to the key and value lists given to libpq's connection functions.
inline void AddServerConnectionSettings(std::vector<const char *> &keys,
                                        std::vector<const char *> &values)
{
    for (const TServerConnectionSetting &setting : ServerConnectionSettings) {
        keys.push_back(setting.key);
        values.push_back(setting.value);
    }
}

}  // namespace qv
