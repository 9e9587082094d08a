#pragma once

#include <QObject>
#include <QString>

namespace qv {

// The longest scan taken, in characters; far more than any barcode holds, so a longer one is
// noise or a device that never ends its scans. Backends collect one character more, no matter
// how long the scan runs on, so that the control can tell it apart and refuse it.
inline constexpr int LongestScan = 4096;

// Where a scanner control's scans come from: a device that the control takes for this program
// alone while it holds its claim.
class ScannerBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Why the device cannot be used whatever its state, such as settings that name something
    // this system lacks; empty when it can.
    virtual QString problem() const { return QString(); }
    // Takes the device. OPOS_SUCCESS, OPOS_E_CLAIMED while another program holds it,
    // OPOS_E_NOHARDWARE when it is not there, else OPOS_E_FAILURE.
    virtual int claim() = 0;
    virtual void release() = 0;

signals:
    // One scan as the device sent it, without its terminator.
    void scanned(const QString &data);
    // The device went away while claimed (unplugged, hung up); it reads nothing more until it is
    // claimed again. May come more than once.
    void lost();
};

}  // namespace qv
