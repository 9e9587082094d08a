#include "framework/devices/ScalePort.h"

#include "framework/core/ConvertError.h"
#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"

#include <utility>

namespace qv {

namespace {

QByteArray CommandBytes(const ScaleSettings &settings)
{
    QByteArray bytes = settings.Command.toLatin1();
    bytes.append(char(settings.Terminator1 & 0xFF));
    bytes.append(char(settings.Terminator2 & 0xFF));
    return bytes;
}

}  // namespace

ScalePort::ScalePort(QObject *parent) : QObject(parent)
{
    connect(&m_port, &QSerialPort::readyRead, this, &ScalePort::readReply);
    connect(&m_port, &QSerialPort::errorOccurred, this, &ScalePort::portError);
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(ScaleReplyQuietMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, &ScalePort::replyWentQuiet);
}

ScalePort::~ScalePort() = default;

void ScalePort::open(const ScaleSettings &settings)
{
    m_port.close();
    m_quiet.stop();
    m_settings = settings;
    m_reply = ScaleReply(settings.DataStart, settings.DataLength);
    // A scale that is simply not there is only mentioned when the user weighs; settings that can
    // never work are worth saying at once.
    if (!openPort() && !SerialLineProblem(settings.Line).isEmpty())
        reportPortProblem(m_openError);
}

bool ScalePort::openPort()
{
    m_openError.clear();
    const QString device = SerialDeviceName(m_settings.ComPort, m_settings.PortName);
    return OpenSerialPort(m_port, device, m_settings.Line, m_openError);
}

void ScalePort::weigh()
{
    // A scale unplugged and plugged in again is taken up again here.
    if (!m_port.isOpen() && !openPort()) {
        reportPortProblem(m_openError);
        return;
    }
    m_reply.clear();
    m_quiet.stop();
    const QByteArray bytes = CommandBytes(m_settings);
    if (m_port.write(bytes) != bytes.size()) {
        reportPortProblem(m_port.errorString());
        return;
    }
    m_weighPending = true;
}

void ScalePort::readReply()
{
    if (const std::optional<QString> text = m_reply.append(m_port.readAll()))
        takeReply(*text);
    if (m_reply.pending())
        m_quiet.start();
    else
        m_quiet.stop();
}

void ScalePort::replyWentQuiet()
{
    if (const std::optional<QString> text = m_reply.finish())
        takeReply(*text);
}

void ScalePort::takeReply(const QString &text)
{
    // A weight the scale sends by itself (its print key) counts like a reply; anything else that
    // nobody asked for is noise, or a scale that keeps sending, and not worth a box.
    const bool asked = std::exchange(m_weighPending, false);
    double weight = 0;
    if (ScaleWeightFromText(text, weight))
        emit weightReceived(weight);
    else if (asked)
        tell(_("The scale's reply is not a weight."),
             ConvertErrorFor(N_("'%s' is not a valid floating point value"), text).message());
}

void ScalePort::tell(const QString &heading, const QString &message)
{
    // A box runs the event loop, where the scale may have more to say: that waits for this box.
    m_untold = {heading, message};
    if (m_telling)
        return;
    m_telling = true;
    while (m_untold) {
        const Notice notice = *std::exchange(m_untold, std::nullopt);
        ShowErrorBox(notice.heading, notice.message, false);
    }
    m_telling = false;
}

void ScalePort::portError(QSerialPort::SerialPortError error)
{
    // An unplugged or hung-up device reads as one of these for good, and a port left open on it
    // would wake the program for nothing.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    // Not closed while the port is still signalling.
    QMetaObject::invokeMethod(this, &ScalePort::closeLostPort, Qt::QueuedConnection);
}

void ScalePort::closeLostPort()
{
    // The port may signal more than once before it is closed; the user hears of it once.
    if (!m_port.isOpen())
        return;
    m_port.close();
    m_quiet.stop();
    m_reply.clear();
    m_weighPending = false;
    tell(_("The scale was disconnected."),
         Format(_("Connect the scale on %s again and weigh once more."), {portDescription()}));
}

QString ScalePort::portDescription() const
{
    const QString device = SerialDeviceName(m_settings.ComPort, m_settings.PortName);
    if (!m_settings.PortName.isEmpty())
        return device;
    return QStringLiteral("COM%1 (%2)").arg(m_settings.ComPort).arg(device);
}

void ScalePort::reportPortProblem(const QString &reason)
{
    tell(Format(_("The scale port %s cannot be used."), {portDescription()}), reason);
}

}  // namespace qv
