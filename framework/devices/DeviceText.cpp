#include "framework/devices/DeviceText.h"

namespace qv {

QString TrimBlanksAndControls(const QString &text)
{
    auto blankOrControl = [](QChar c) { return c.unicode() <= u' '; };
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && blankOrControl(text[first])) ++first;
    while (end > first && blankOrControl(text[end - 1])) --end;
    return text.mid(first, end - first);
}

QString ShowControlCharacters(const QString &text)
{
    QString shown;
    for (const QChar c : text) {
        switch (c.unicode()) {
            case 0x02:
                shown += QLatin1String("<STX>");
                break;
            case 0x03:
                shown += QLatin1String("<ETX>");
                break;
            case 0x0A:
                shown += QLatin1String("<LF>");
                break;
            case 0x0D:
                shown += QLatin1String("<CR>");
                break;
            default:
                if (c.unicode() < u' ' || c.unicode() == 0x7F)
                    shown +=
                        QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
                else
                    shown += c;
        }
    }
    return shown;
}

}  // namespace qv
