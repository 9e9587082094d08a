#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv {

// How long the probe and the control file's fetch may take in all.
inline constexpr int UpdateRequestTimeoutMs = 5000;

// GETs `address` and waits for the whole answer for at most `timeoutMs`, running the event loop
// meanwhile (windows repaint; user input waits) so an unreachable server never freezes the
// program. The body, or nothing on a network or HTTP error, a time-out, or a body larger than
// `maxSize`.
std::optional<QByteArray> FetchWithin(const QString &address, int timeoutMs, qint64 maxSize);

// Whether a GET of `address` gets an HTTP answer without error within `timeoutMs`; the body is
// not waited for.
bool AnswersWithin(const QString &address, int timeoutMs);

// Which root of the update server `host` answers: ProbePlainAnswered when "http://" + host does,
// else ProbeTlsAnswered when "https://" + host does, else ProbeNoAnswer.
int ProbeUpdateServer(const QString &host, int timeoutMs = UpdateRequestTimeoutMs);

// The control file's address from UpdateFileName, "Update URL Connection Type" and the update
// server of the system settings; probes the server when the connection type is 0.
QString GetUpdateFileURL();

// Fetches a control file within UpdateRequestTimeoutMs (a TsWebUpdate's fetch).
std::optional<QByteArray> FetchUpdateControl(const QString &address);

}  // namespace qv
