#include "framework/devices/ScaleReply.h"

#include "framework/core/NumberFormat.h"
#include "framework/devices/DeviceText.h"

#include <algorithm>
#include <utility>

namespace qv {

namespace {

constexpr char EndOfText = '\x03';

bool EndsFrame(char byte)
{
    return byte == '\r' || byte == '\n' || byte == EndOfText;
}

}  // namespace

ScaleReply::ScaleReply(int dataStart, int dataLength)
    : m_start(std::max(dataStart, 1)), m_length(std::max(dataLength, 0))
{
}

void ScaleReply::clear()
{
    m_frame.clear();
    m_skipToFrameEnd = false;
    m_cutShort = false;
    startReply();
}

void ScaleReply::startReply()
{
    m_received.clear();
    m_readingLength.reset();
    m_ended = false;
}

std::vector<ScaleReading> ScaleReply::append(const QByteArray &bytes)
{
    const qsizetype completeLength = std::max(m_start + m_length - 1, 1);
    std::vector<ScaleReading> readings;
    for (const char byte : bytes) {
        if (m_ended)
            startReply();
        if (m_received.size() < ReceivedKept)
            m_received += QChar::fromLatin1(byte);
        const bool frameEnd = EndsFrame(byte);
        m_ended = byte == EndOfText;
        if (m_skipToFrameEnd) {
            m_skipToFrameEnd = !frameEnd;
        } else if (frameEnd && m_frame.size() >= m_start) {
            completeFrame(readings);
        } else if (frameEnd && m_frame.isEmpty()) {
            // A frame end with nothing before it closes the frame before.
        } else {
            m_frame += QChar::fromLatin1(byte);
            if (m_frame.size() >= completeLength) {
                completeFrame(readings);
                m_skipToFrameEnd = !frameEnd;
            } else {
                // An ETX inside a heading line ends no reply.
                m_ended = false;
            }
        }
    }
    return readings;
}

void ScaleReply::completeFrame(std::vector<ScaleReading> &readings)
{
    const qsizetype completeLength = std::max(m_start + m_length - 1, 1);
    const qsizetype length = m_frame.size();
    if (std::exchange(m_cutShort, false)) {
        // The rest of a reply cut short: no number in it is the weight.
    } else if (!m_readingLength || length == *m_readingLength || length >= completeLength) {
        readings.push_back({TrimBlanksAndControls(m_frame.mid(m_start - 1, m_length)), m_frame});
        if (!m_readingLength)
            m_readingLength = length;
    }
    m_frame.clear();
}

std::optional<QString> ScaleReply::finish()
{
    std::optional<QString> cutShort;
    if (!TrimBlanksAndControls(m_frame).isEmpty())
        cutShort = m_received;
    clear();
    m_cutShort = cutShort.has_value();
    return cutShort;
}

bool ScaleWeightFromText(const QString &text, double &weight)
{
    if (TryStrToFloat(text, weight))
        return true;
    TFormatSettings pointDecimals = CurrentFormat();
    pointDecimals.DecimalSeparator = u'.';
    return TryStrToFloat(text, weight, pointDecimals);
}

ScaleCondition MarkedCondition(const ScaleReading &reading)
{
    const QString &cut = reading.text;
    if (!cut.isEmpty() && std::all_of(cut.begin(), cut.end(), [](QChar c) { return c == u'^'; }))
        return ScaleCondition::Overload;
    const QString frame = TrimBlanksAndControls(reading.frame);
    const auto headed = [&](QLatin1String mark) {
        return frame.startsWith(mark) &&
               (frame.size() == mark.size() || !frame[mark.size()].isLetter());
    };
    if (headed(QLatin1String("OL")))
        return ScaleCondition::Overload;
    if (headed(QLatin1String("US")))
        return ScaleCondition::Unstable;
    return ScaleCondition::Weighed;
}

}  // namespace qv
