#pragma once

#include <QObject>
#include <QString>

#include <cstddef>
#include <deque>
#include <memory>

namespace qv {

class ScannerBackend;

// The most scans waiting for their data events; a scanner that sends faster than the program
// uses them has the rest refused, and told.
inline constexpr size_t ScanQueueLimit = 1000;

// A barcode scanner with the operations of a point-of-sale scanner control. open looks the device
// name up in "Scanners.ini" (see ScannerConfig); claimDevice takes the device for this program
// alone; once the device is enabled, every scan is queued, and while data events are enabled the
// oldest is raised as one data event (later, from the event loop). Raising an event switches data
// events off until the handler enables them again, so a handler meets one scan at a time and no
// scan is lost in between. Operations leave their result code (OposResult.h) in resultCode();
// the methods also return it.
class ScannerControl : public QObject {
    Q_OBJECT
public:
    explicit ScannerControl(QObject *parent = nullptr);
    ~ScannerControl() override;

    // OPOS_E_NOEXIST for a name that is not listed, OPOS_E_NOSERVICE for an unknown backend;
    // openProblem() then says which, in the user's words.
    int open(const QString &deviceName);
    const QString &openProblem() const { return m_openProblem; }
    // Retries for up to timeout milliseconds while another program holds the device (0 tries
    // once, a negative timeout waits as long as it takes). Claiming a claimed device succeeds.
    int claimDevice(int timeout);
    // Disables the device and drops the scans not yet raised.
    int releaseDevice();
    // Releases first.
    int close();

    bool claimed() const { return m_claimed; }
    bool deviceEnabled() const { return m_deviceEnabled; }
    // Needs the claim.
    void setDeviceEnabled(bool enabled);
    bool dataEventEnabled() const { return m_dataEventEnabled; }
    // Needs the device open.
    void setDataEventEnabled(bool enabled);
    int resultCode() const { return m_resultCode; }
    // The data of the last data event.
    const QString &scanData() const { return m_scanData; }
    // Why the last data event carries no scan, for the user: the scan was longer than
    // LongestScan, or scans came while ScanQueueLimit of them waited. Empty for a scan.
    const QString &refusal() const { return m_refusal; }

signals:
    void dataEvent();
    // The claimed device went away (unplugged, hung up) and was released; the scans read before
    // are still raised. Once per claim.
    void deviceLost();

private:
    int result(int code);
    struct QueuedScan {
        QString data;
        bool tooLong = false;
        // Scans that came while the queue was full.
        int overflow = 0;
    };
    static QString RefusalText(const QueuedScan &scan);
    void queueScan(const QString &data);
    void releaseLostDevice();
    void scheduleDataEvent();
    void raiseDataEvent();

    std::unique_ptr<ScannerBackend> m_backend;
    bool m_claimed = false;
    bool m_deviceEnabled = false;
    bool m_dataEventEnabled = false;
    bool m_eventScheduled = false;
    int m_resultCode = 0;
    QString m_scanData;
    QString m_openProblem;
    QString m_refusal;
    std::deque<QueuedScan> m_scans;
};

}  // namespace qv
