#include "framework/devices/SerialScanner.h"

#include "framework/devices/OposResult.h"

namespace qv {

SerialScanner::SerialScanner(const ScannerConfig &config, QObject *parent)
    : ScannerBackend(parent), m_config(config)
{
    connect(&m_port, &QSerialPort::readyRead, this, &SerialScanner::readScans);
    connect(&m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // An unplugged or hung-up device reads as one of these for good.
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
            emit lost();
    });
}

SerialScanner::~SerialScanner() = default;

int SerialScanner::claim()
{
    QString error;
    if (OpenSerialPort(m_port, m_config.Device, m_config.Line, error))
        return OPOS_SUCCESS;
    switch (m_port.error()) {
        case QSerialPort::DeviceNotFoundError:
            return OPOS_E_NOHARDWARE;
        case QSerialPort::PermissionError:
            // Also what a port locked by another program gives.
            return OPOS_E_CLAIMED;
        default:
            return OPOS_E_FAILURE;
    }
}

void SerialScanner::release()
{
    m_port.close();
    m_pending.clear();
}

void SerialScanner::readScans()
{
    for (const char byte : m_port.readAll()) {
        if (!endsScan(byte)) {
            if (m_pending.size() <= LongestScan)
                m_pending.append(byte);
        } else if (!m_pending.isEmpty()) {
            const QByteArray scan = m_pending;
            m_pending.clear();
            emit scanned(QString::fromUtf8(scan));
        }
    }
}

bool SerialScanner::endsScan(char byte) const
{
    if (m_config.Terminator != 0)
        return byte == char(m_config.Terminator & 0xFF);
    return byte == '\r' || byte == '\n';
}

}  // namespace qv
