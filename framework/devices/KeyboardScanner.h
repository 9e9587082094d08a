#pragma once

#include "framework/devices/KeyboardScanDecoder.h"
#include "framework/devices/ScannerBackend.h"

#include <QString>

#include <memory>

class QSocketNotifier;

namespace qv {

// A keyboard-wedge (HID) scanner read from its /dev/input event device. Claiming grabs the
// device, so its keys reach this program alone and are not typed into whatever has the focus.
class KeyboardScanner : public ScannerBackend {
    Q_OBJECT
public:
    // layout as KeyboardScanDecoder takes it; empty: the desktop's.
    KeyboardScanner(const QString &eventDevice, const QString &layout, QObject *parent = nullptr);
    ~KeyboardScanner() override;

    QString problem() const override;

    int claim() override;
    void release() override;

private:
    void readEvents();

    QString m_eventDevice;
    QString m_layout;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    KeyboardScanDecoder m_decoder;
};

}  // namespace qv
