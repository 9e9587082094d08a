#include "framework/devices/SerialLine.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"

#include <QSerialPort>

#include <array>

namespace qv {

namespace {

constexpr std::array<QSerialPort::Parity, 5> Parities = {
    QSerialPort::NoParity, QSerialPort::OddParity, QSerialPort::EvenParity, QSerialPort::MarkParity,
    QSerialPort::SpaceParity};

}  // namespace

QString SerialDeviceName(int comPort, const QString &deviceName)
{
    if (!deviceName.isEmpty())
        return deviceName;
    if (comPort < 1)
        return QString();
    return QStringLiteral("/dev/ttyS%1").arg(comPort - 1);
}

QString SerialLineProblem(const SerialLineSettings &line)
{
    if (line.BaudRate <= 0)
        return Format(_("The baud rate %d is not valid."), {line.BaudRate});
    if (line.DataBits < 5 || line.DataBits > 8)
        return Format(_("%d data bits are not valid; use 5 to 8."), {line.DataBits});
    if (line.StopBits == 1)
        return _("One and a half stop bits are not supported on this system.");
    if (line.StopBits != 0 && line.StopBits != 2)
        return Format(_("The stop bits setting %d is not valid; use 0 (one) or 2 (two)."),
                      {line.StopBits});
    if (line.Parity < 0 || line.Parity >= int(Parities.size()))
        return Format(_("The parity setting %d is not valid; use 0 to 4."), {line.Parity});
    return QString();
}

bool OpenSerialPort(QSerialPort &port, const QString &deviceName, const SerialLineSettings &line,
                    QString &error)
{
    error = SerialLineProblem(line);
    if (!error.isEmpty())
        return false;
    port.setPortName(deviceName);
    // Settings made before opening are applied by open, which fails when one cannot be.
    port.setBaudRate(line.BaudRate);
    port.setDataBits(static_cast<QSerialPort::DataBits>(line.DataBits));
    port.setStopBits(line.StopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port.setParity(Parities[size_t(line.Parity)]);
    port.setFlowControl(QSerialPort::NoFlowControl);
    if (port.open(QIODevice::ReadWrite))
        return true;
    error = port.errorString();
    return false;
}

}  // namespace qv
