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
    m_skipToLineEnd = false;
}

QStringList ScaleReply::append(const QByteArray &bytes)
{
    const qsizetype completeLength = std::max(m_start + m_length - 1, 1);
    QStringList texts;
    for (const char byte : bytes) {
        const bool lineEnd = byte == '\r' || byte == '\n';
        if (m_skipToLineEnd) {
            m_skipToLineEnd = !lineEnd;
            continue;
        }
        if (lineEnd) {
            if (!m_text.isEmpty())
                texts << cut();
            m_text.clear();
            continue;
        }
        m_text += QChar::fromLatin1(byte);
        if (m_text.size() >= completeLength) {
            texts << cut();
            m_text.clear();
            m_skipToLineEnd = true;
        }
    }
    return texts;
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
