#include "framework/devices/ScaleReply.h"

#include "framework/core/NumberFormat.h"
#include "framework/devices/DeviceText.h"

#include <algorithm>

namespace qv {

ScaleReply::ScaleReply(int dataStart, int dataLength)
    : m_start(std::max(dataStart, 1)), m_length(std::max(dataLength, 0))
{
}

void ScaleReply::clear()
{
    m_text.clear();
    m_skipToFrameEnd = false;
}

bool ScaleReply::endsFrame(char byte)
{
    constexpr char EndOfText = '\x03';
    return byte == '\r' || byte == '\n' || byte == EndOfText;
}

std::optional<QString> ScaleReply::append(const QByteArray &bytes)
{
    const qsizetype completeLength = std::max(m_start + m_length - 1, 1);
    std::optional<QString> last;
    for (const char byte : bytes) {
        const bool frameEnd = endsFrame(byte);
        if (m_skipToFrameEnd) {
            m_skipToFrameEnd = !frameEnd;
            continue;
        }
        const bool weightReached = m_text.size() >= m_start;
        m_text += QChar::fromLatin1(byte);
        if (frameEnd && weightReached) {
            last = cut();
            m_text.clear();
        } else if (m_text.size() >= completeLength) {
            last = cut();
            m_text.clear();
            m_skipToFrameEnd = !frameEnd;
        } else if (frameEnd && m_text.size() == 1) {
            // A frame end with nothing before it closes the frame before.
            m_text.clear();
        }
    }
    return last;
}

std::optional<QString> ScaleReply::finish()
{
    const bool blank = TrimBlanksAndControls(m_text).isEmpty();
    std::optional<QString> text;
    if (!blank)
        text = cut();
    clear();
    return text;
}

QString ScaleReply::cut() const
{
    return TrimBlanksAndControls(m_text.mid(m_start - 1, m_length));
}

bool ScaleWeightFromText(const QString &text, double &weight)
{
    if (TryStrToFloat(text, weight))
        return true;
    TFormatSettings pointDecimals = CurrentFormat();
    pointDecimals.DecimalSeparator = u'.';
    return TryStrToFloat(text, weight, pointDecimals);
}

}  // namespace qv
