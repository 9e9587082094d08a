#pragma once

#include <QString>

#include <functional>

namespace qv {

// The answers of the update server probe.
inline constexpr int ProbeNoAnswer = 0;
inline constexpr int ProbePlainAnswered = 1;
inline constexpr int ProbeTlsAnswered = 2;

// The control file's address: `updateFileName` itself when it begins with "http"; else by the
// connection type 1 "http://", 2 "https://" + host + "/" + name, 0 the scheme `probe` picks
// (https only when it answers ProbeTlsAnswered); empty for any other type or an empty host.
// `probe` is called only for type 0 with a host.
QString UpdateFileURL(const QString &updateFileName, int connectionType, const QString &host,
                      const std::function<int()> &probe);

}  // namespace qv
