#pragma once

#include "framework/devices/ScaleReply.h"
#include "framework/devices/SerialLine.h"

#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <optional>

namespace qv {

// The [Scale] settings of the product's settings file.
struct ScaleSettings {
    int ComPort = 1;
    // A device that the port number's COMn rule does not reach, such as /dev/ttyUSB0.
    QString PortName;
    SerialLineSettings Line;
    // Where the weight lies in a reply: 1-based position and number of characters.
    int DataStart = 1;
    int DataLength = 10;
    QString Command;
    // Character codes sent after the command; a 0 goes out as a zero byte.
    int Terminator1 = 13;
    int Terminator2 = 0;

    bool operator==(const ScaleSettings &) const = default;
};

// How long a scale may stay silent in the middle of a reply before the reply counts as broken off
// and is not taken. At 300 baud, the slowest rate scales offer, a character takes 33 ms; a second
// also leaves room for the pause a slow scale makes between the lines of its reply.
inline constexpr int ScaleReplyQuietMilliseconds = 1000;
// How long a weigh command waits for its reply before the user is told that the scale did not
// answer (a scale that weighs only once the load has settled takes a few seconds).
inline constexpr int ScaleAnswerMilliseconds = 5000;

// A scale on a serial port: the weigh command asks for the weight and the reply comes back as
// a number. Problems reach the user as error boxes: settings the system cannot honour when the
// port is opened, any other reason the port could not be opened when the user weighs, a reply to
// a weigh command that is not a number (once per reply, with the reply as received and the
// settings that cut it), that stops before it is complete, or that does not come at all; a line
// that is not a number and came unasked is dropped. A weight the scale sends by itself is taken
// like a reply. A scale that is unplugged or hangs up closes the port, with one box; the next
// weigh command opens it again. No box about the scale opens over another.
class ScalePort : public QObject {
    Q_OBJECT
public:
    explicit ScalePort(QObject *parent = nullptr);
    ~ScalePort() override;

    // Opens the port for the life of the object (or until the next open).
    void open(const ScaleSettings &settings);
    bool isOpen() const { return m_port.isOpen(); }

    // Sends the command and its two terminators, as 8-bit characters, and starts a new reply;
    // opens the port first when it is closed.
    void weigh();
    // From a weigh command until its reply is taken or told, or the wait for it is given up.
    bool awaiting() const { return m_awaiting; }

    // Shows the box, or, while a box about the scale is open, shows it after that one closes
    // (the last notice only, as it replaces the earlier). Also for what the receiver of a weight
    // has to tell about it.
    void tell(const QString &heading, const QString &message);

signals:
    // Once per complete reply whose weight is a number, asked for or not. asked: the reply to a
    // weigh command, which stays the one asked for after the wait for it was given up.
    void weightReceived(double weight, bool asked);
    void awaitingChanged(bool awaiting);

private:
    bool openPort();
    void portError(QSerialPort::SerialPortError error);
    void closeLostPort();
    void readReply();
    void replyWentQuiet();
    void answerMissing();
    void takeReading(const ScaleReading &reading, bool asked);
    QString notWeightMessage(const ScaleReading &reading) const;
    void setAwaiting(bool awaiting);
    QString portDescription() const;
    void reportPortProblem(const QString &reason);

    QSerialPort m_port;
    ScaleSettings m_settings;
    ScaleReply m_reply;
    // Runs while an unfinished reply waits for more bytes.
    QTimer m_quiet;
    // Runs from a weigh command until its reply is taken or told.
    QTimer m_answer;
    // Why the port is not open.
    QString m_openError;
    // A weigh command was sent and its reply has not come yet.
    bool m_weighPending = false;
    bool m_awaiting = false;
    struct Notice {
        QString heading;
        QString message;
    };
    bool m_telling = false;
    std::optional<Notice> m_untold;
};

}  // namespace qv
