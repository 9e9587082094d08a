#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace qv {

// A weight's text cut out of a reply, and the frame it was cut from as the scale sent it.
struct ScaleReading {
    QString text;
    QString frame;
};

// Collects a scale's reply from the blocks its port delivers and cuts the weight's text out of
// it. Positions count from the start of the frame, line ends and control characters included, so
// the weight may sit on a later line of a reply of several lines.
//
// A frame is complete once it holds dataStart + dataLength - 1 characters, or when a frame end
// (CR, LF or ETX) arrives after the weight's first position was reached: a line end before that
// position ends a heading line, not the frame. What follows a frame completed by its length, up
// to the next frame end, belongs to that frame and is passed over. A frame that completes neither
// way is no reading: the quiet after it ends the reply unfinished (finish).
//
// A reply runs until its ETX, or until the scale goes quiet. Its first frame gives its reading.
// A later frame is a new reading only when it has the reading frame's length or fills the whole
// cut (a scale repeating its weight line sends the same frame again); a shorter line after the
// weight, such as the status bytes some scales send before their ETX, is not. Replies sent back
// to back give a reading each.
class ScaleReply {
public:
    // dataStart is 1-based.
    ScaleReply(int dataStart = 1, int dataLength = 10);

    // A weigh command starts a new reply.
    void clear();
    // The readings the bytes complete, oldest first. The cut is the dataLength characters from
    // dataStart (fewer when the frame is shorter), without blanks and control characters (STX,
    // ETX and the like) at either end. Bytes are 8-bit characters.
    std::vector<ScaleReading> append(const QByteArray &bytes);
    // True while an unfinished frame is collected.
    bool pending() const { return !m_frame.isEmpty(); }
    // What the reply has brought so far, as received (its first ReceivedKept characters).
    const QString &received() const { return m_received; }
    // Ends the reply when the scale has gone quiet. When a frame was left unfinished, with more
    // than blanks and line ends in it, the reply as received: it was cut short, and the next frame
    // completed before a weigh command is taken for its rest, not a reading.
    std::optional<QString> finish();

    static constexpr qsizetype ReceivedKept = 120;

private:
    void completeFrame(std::vector<ScaleReading> &readings);
    void startReply();

    int m_start;
    int m_length;
    QString m_frame;
    bool m_skipToFrameEnd = false;
    QString m_received;
    // The length of the frame that gave the reply's reading.
    std::optional<qsizetype> m_readingLength;
    // An ETX ended the reply; the next byte begins another.
    bool m_ended = false;
    bool m_cutShort = false;
};

// The number in a cut reply, read with the system's decimal separator or a point, since scales
// send points whatever the system uses. False when it is not a number.
bool ScaleWeightFromText(const QString &text, double &weight);

// What a scale says of its load where its reply marks it: an overload shown as a row of "^" in
// place of the weight, or a frame headed "OL" (overload) or "US" (unstable) as the scales that
// begin their frames with "ST" for a steady weight do. Such a reading is no weight.
enum class ScaleCondition { Weighed, Overload, Unstable };
ScaleCondition MarkedCondition(const ScaleReading &reading);

}  // namespace qv
