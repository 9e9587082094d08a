#include "framework/devices/ScalePort.h"

#include "framework/core/ConvertError.h"
#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"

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
    m_openError.clear();
    const QString device = SerialDeviceName(settings.ComPort, settings.PortName);
    if (OpenSerialPort(m_port, device, settings.Line, m_openError))
        return;
    // A scale that is simply not there is only mentioned when the user weighs; settings that can
    // never work are worth saying at once.
    if (!SerialLineProblem(settings.Line).isEmpty())
        reportPortProblem(m_openError);
}

void ScalePort::weigh()
{
    if (!m_port.isOpen()) {
        reportPortProblem(m_openError);
        return;
    }
    m_reply.clear();
    m_quiet.stop();
    const QByteArray bytes = CommandBytes(m_settings);
    if (m_port.write(bytes) != bytes.size())
        reportPortProblem(m_port.errorString());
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
    double weight = 0;
    if (ScaleWeightFromText(text, weight))
        emit weightReceived(weight);
    else
        ShowErrorBox(_("The scale's reply is not a weight."),
                     ConvertErrorFor("'%s' is not a valid floating point value", text).message(),
                     false);
}

QString ScalePort::portDescription() const
{
    const QString device = SerialDeviceName(m_settings.ComPort, m_settings.PortName);
    if (!m_settings.PortName.isEmpty())
        return device;
    return QStringLiteral("COM%1 (%2)").arg(m_settings.ComPort).arg(device);
}

void ScalePort::reportPortProblem(const QString &reason) const
{
    ShowErrorBox(Format(_("The scale port %s cannot be used."), {portDescription()}), reason,
                 false);
}

}  // namespace qv
