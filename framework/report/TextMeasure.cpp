#include "framework/report/TextMeasure.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace qv {

int GetTextWidth(const QString &text, const QFont &font)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

int GetWidestWordWidth(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

int FitFontSize(const QString &text, int width, const QFont &font)
{
    QFont fitted = font;
    // A font sized in pixels has no point size of its own; start from the one it comes out at.
    int size = std::max(1, font.pointSize() > 0 ? font.pointSize() : QFontInfo(font).pointSize());
    const double limit = 0.9 * width;
    while (size > 1 && GetTextWidth(text, fitted) > limit) fitted.setPointSize(--size);
    return size;
}

}  // namespace qv
