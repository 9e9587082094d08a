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

// How long a scale stays silent before what it sent counts as its whole reply.
inline constexpr int ScaleReplyQuietMilliseconds = 100;

// A scale on a serial port: the weigh command asks for the weight and the reply comes back as
// a number. Problems reach the user as error boxes: settings the system cannot honour when the
// port is opened, any other reason the port could not be opened when the user weighs, and a reply
// to a weigh command that is not a number (once per reply); a line that is not a number and came
// unasked is dropped. A weight the scale sends by itself is taken like a reply. A scale that is
// unplugged or hangs up closes the port, with one box; the next weigh command opens it again.
// No box about the scale opens over another.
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

signals:
    // Once per complete reply whose weight is a number, asked for or not.
    void weightReceived(double weight);

private:
    bool openPort();
    void portError(QSerialPort::SerialPortError error);
    void closeLostPort();
    void readReply();
    void replyWentQuiet();
    void takeReply(const QString &text);
    QString portDescription() const;
    void reportPortProblem(const QString &reason);
    // Shows the box, or, while a box about the scale is open, shows it after that one closes
    // (the last notice only, as it replaces the earlier).
    void tell(const QString &heading, const QString &message);

    QSerialPort m_port;
    ScaleSettings m_settings;
    ScaleReply m_reply;
    // Runs while an unfinished reply waits for more bytes.
    QTimer m_quiet;
    // Why the port is not open.
    QString m_openError;
    // A weigh command was sent and its reply has not come yet.
    bool m_weighPending = false;
    struct Notice {
        QString heading;
        QString message;
    };
    bool m_telling = false;
    std::optional<Notice> m_untold;
};

}  // namespace qv
