#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

namespace qv {

// How long the probe and the control file's fetch may take in all.
inline constexpr int UpdateRequestTimeoutMs = 5000;

// The Cancel of an update check's requests. While one exists, a request waits taking the user's
// input, so the window that offers the Cancel answers, and it ends as soon as cancel() is called;
// every request after that ends at once. Without one, a request waits holding user input back
// (windows still repaint), since nothing could end it.
class UpdateRequestCancel : public QObject {
    Q_OBJECT
public:
    UpdateRequestCancel();
    ~UpdateRequestCancel() override;
    UpdateRequestCancel(const UpdateRequestCancel &) = delete;
    UpdateRequestCancel &operator=(const UpdateRequestCancel &) = delete;

    void cancel();
    bool isCancelled() const { return m_cancelled; }

signals:
    void cancelled();

private:
    UpdateRequestCancel *m_outer;
    bool m_cancelled = false;
};

// GETs `address` and waits for the whole answer for at most `timeoutMs`, running the event loop
// meanwhile so an unreachable server never freezes the program. The body, or nothing on a
// network or HTTP error, a time-out, a Cancel, or a body larger than `maxSize`.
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
