#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qv {

// Collects a scale's reply from the blocks its port delivers and cuts the weight's text out of
// it. Positions count from the start of the reply, line ends and control characters included, so
// the weight may sit on a later line of a reply of several lines.
//
// A frame of the reply is complete once it holds dataStart + dataLength - 1 characters, or when a
// frame end (CR, LF or ETX) arrives after the weight's first position was reached: a line end
// before that position ends a heading line, not the frame. What follows a frame completed by its
// length, up to the next frame end, belongs to that frame and is passed over. A scale that ends
// its frames with neither sends nothing more: the quiet after it ends the reply (finish).
class ScaleReply {
public:
    // dataStart is 1-based.
    ScaleReply(int dataStart = 1, int dataLength = 10);

    // A weigh command starts a new reply.
    void clear();
    // The cut text of the last frame the bytes complete (scales that send frames back to back
    // are read once, at their latest weight); nothing when they complete none. The cut is the
    // dataLength characters from dataStart (fewer when the frame is shorter), without blanks and
    // control characters (STX, ETX and the like) at either end. Bytes are 8-bit characters.
    std::optional<QString> append(const QByteArray &bytes);
    // True while an unfinished frame is collected.
    bool pending() const { return !m_text.isEmpty(); }
    // Ends the reply when the scale has gone quiet: the cut of the unfinished frame, even when it
    // holds nothing at the weight's position; nothing when it is only blanks and line ends.
    std::optional<QString> finish();

private:
    static bool endsFrame(char byte);
    QString cut() const;

    int m_start;
    int m_length;
    QString m_text;
    bool m_skipToFrameEnd = false;
};

// The number in a cut reply, read with the system's decimal separator or a point, since scales
// send points whatever the system uses. False when it is not a number.
bool ScaleWeightFromText(const QString &text, double &weight);

}  // namespace qv
