#pragma once

#include "framework/devices/ScannerBackend.h"
#include "framework/devices/ScannerConfig.h"

#include <QByteArray>
#include <QSerialPort>

namespace qv {

// A scanner on a serial line (USB-CDC scanners included) that sends each scan followed by a line
// end or by its configured terminator. Claiming opens the port for this program alone.
class SerialScanner : public ScannerBackend {
    Q_OBJECT
public:
    explicit SerialScanner(const ScannerConfig &config, QObject *parent = nullptr);
    ~SerialScanner() override;

    int claim() override;
    void release() override;

private:
    void readScans();
    bool endsScan(char byte) const;

    ScannerConfig m_config;
    QSerialPort m_port;
    QByteArray m_pending;
};

}  // namespace qv
