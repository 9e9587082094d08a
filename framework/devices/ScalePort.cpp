#include "framework/devices/ScalePort.h"

#include "framework/core/ConvertError.h"
#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/devices/DeviceText.h"

#include <QStringList>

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
    m_answer.setSingleShot(true);
    m_answer.setInterval(ScaleAnswerMilliseconds);
    connect(&m_answer, &QTimer::timeout, this, &ScalePort::answerMissing);
}

ScalePort::~ScalePort() = default;

void ScalePort::open(const ScaleSettings &settings)
{
    m_port.close();
    m_quiet.stop();
    m_answer.stop();
    m_weighPending = false;
    setAwaiting(false);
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
    m_answer.start();
    setAwaiting(true);
}

void ScalePort::setAwaiting(bool awaiting)
{
    if (std::exchange(m_awaiting, awaiting) != awaiting)
        emit awaitingChanged(awaiting);
}

void ScalePort::readReply()
{
    const std::vector<ScaleReading> readings = m_reply.append(m_port.readAll());
    if (m_reply.pending())
        m_quiet.start();
    else
        m_quiet.stop();
    // Frames sent together are read once, at the latest.
    if (readings.empty())
        return;
    const bool asked = std::exchange(m_weighPending, false);
    if (asked) {
        m_answer.stop();
        setAwaiting(false);
    }
    takeReading(readings.back(), asked);
}

void ScalePort::replyWentQuiet()
{
    // A reply cut short is never taken; only the one asked for is worth a box.
    const std::optional<QString> cutShort = m_reply.finish();
    if (!cutShort || !std::exchange(m_weighPending, false))
        return;
    m_answer.stop();
    setAwaiting(false);
    tell(_("The scale's reply is incomplete."),
         Format(_("The scale sent \"%s\" and then stopped before its reply was complete, so "
                  "no weight was taken. Check the scale's cable, and that \"Scale Data Start\" "
                  "(%d) and \"Scale Data Length\" (%d) do not reach past the end of its reply, "
                  "then weigh once more."),
                {ShowControlCharacters(*cutShort), m_settings.DataStart, m_settings.DataLength}));
}

void ScalePort::answerMissing()
{
    // A reply still coming in is ended by its quiet.
    if (m_reply.pending()) {
        m_answer.start();
        return;
    }
    setAwaiting(false);
    tell(_("The scale did not answer."),
         Format(_("Nothing came from the scale on %s within %d seconds. Check that it is "
                  "switched on and connected, and that its baud rate and \"Scale Command\" "
                  "are right."),
                {portDescription(), ScaleAnswerMilliseconds / 1000}));
}

void ScalePort::takeReading(const ScaleReading &reading, bool asked)
{
    // A weight the scale sends by itself (its print key) counts like a reply; anything else that
    // nobody asked for is noise, or a scale that keeps sending, and not worth a box.
    double weight = 0;
    if (MarkedCondition(reading) == ScaleCondition::Weighed &&
        ScaleWeightFromText(reading.text, weight))
        emit weightReceived(weight, asked);
    else if (asked)
        tell(_("The scale's reply is not a weight."), notWeightMessage(reading));
}

QString ScalePort::notWeightMessage(const ScaleReading &reading) const
{
    QStringList lines;
    switch (MarkedCondition(reading)) {
        case ScaleCondition::Overload:
            lines << _("The scale reports an overload: the load is more than it can weigh.");
            break;
        case ScaleCondition::Unstable:
            lines << _("The scale reports that the weight is not steady yet.");
            break;
        case ScaleCondition::Weighed:
            break;
    }
    double weight = 0;
    if (!ScaleWeightFromText(reading.text, weight))
        lines << ConvertErrorFor(N_("'%s' is not a valid floating point value"), reading.text)
                     .message();
    lines << Format(_("The scale sent \"%s\"."), {ShowControlCharacters(m_reply.received())});
    lines << Format(_("Check the weight on the scale's display, and that \"Scale Data Start\" "
                      "(%d) and \"Scale Data Length\" (%d) select the weight in this reply."),
                    {m_settings.DataStart, m_settings.DataLength});
    return lines.join(QLatin1Char('\n'));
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
    m_answer.stop();
    const std::optional<QString> cutShort = m_reply.finish();
    const bool asked = std::exchange(m_weighPending, false);
    setAwaiting(false);
    QString message =
        Format(_("Connect the scale on %s again and weigh once more."), {portDescription()});
    if (cutShort && asked)
        message = Format(_("Its reply broke off after \"%s\", so no weight was taken."),
                         {ShowControlCharacters(*cutShort)}) +
                  QLatin1Char('\n') + message;
    tell(_("The scale was disconnected."), message);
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
