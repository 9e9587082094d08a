#pragma once

#include <QString>

class QSerialPort;

namespace qv {

// Line settings numbered the way the settings files store them, which is not how Qt numbers them.
struct SerialLineSettings {
    int BaudRate = 9600;
    int DataBits = 8;
    int StopBits = 0;  // 0 one, 1 one and a half, 2 two
    int Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space

    bool operator==(const SerialLineSettings &) const = default;
};

// The device behind the port "COMn": /dev/ttyS(n-1), unless deviceName names another one (such
// as /dev/ttyUSB0). Empty for a port number below 1 without a device name.
QString SerialDeviceName(int comPort, const QString &deviceName);

// Why the line settings cannot be used on this system (one and a half stop bits, for one);
// empty when they can.
QString SerialLineProblem(const SerialLineSettings &line);

// Opens the device for reading and writing with the line settings and no flow control. False
// with the reason in error.
bool OpenSerialPort(QSerialPort &port, const QString &deviceName, const SerialLineSettings &line,
                    QString &error);

}  // namespace qv
