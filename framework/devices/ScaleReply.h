#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv {

// Collects a scale's reply from the blocks its port delivers and cuts the weight's text out of
// it. A reply is complete once it holds dataStart + dataLength - 1 characters or a line end (CR
// or LF) arrives, whichever comes first; it is then cut once. What follows a reply completed by
// its length, up to the next line end, belongs to that reply and is passed over, so a scale that
// ends its replies with a unit and a line end gives one reading per reply. A line end with
// nothing collected gives nothing.
class ScaleReply {
public:
    // dataStart is 1-based.
    ScaleReply(int dataStart = 1, int dataLength = 10);

    // A weigh command starts a new reply.
    void clear();
    // The cut texts of the replies the bytes complete, in order: the dataLength characters from
    // dataStart (fewer when the reply is shorter), without blanks and control characters at
    // either end. Bytes are 8-bit characters.
    QStringList append(const QByteArray &bytes);

private:
    QString cut() const;

    int m_start;
    int m_length;
    QString m_text;
    bool m_skipToLineEnd = false;
};

// The number in a cut reply, read with the system's decimal separator or a point, since scales
// send points whatever the system uses. False when it is not a number.
bool ScaleWeightFromText(const QString &text, double &weight);

}  // namespace qv
