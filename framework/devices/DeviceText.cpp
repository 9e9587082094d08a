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
    const auto name = [](char16_t code) -> QString {
        switch (code) {
            case 0x02:
                return QStringLiteral("STX");
            case 0x03:
                return QStringLiteral("ETX");
            case 0x0A:
                return QStringLiteral("LF");
            case 0x0D:
                return QStringLiteral("CR");
            default:
                return QString::number(code, 16).rightJustified(2, u'0').toUpper();
        }
    };
    QString shown;
    for (const QChar c : text) {
        if (c.unicode() < u' ' || c.unicode() == 0x7F)
            shown += u'<' + name(c.unicode()) + u'>';
        else
            shown += c;
    }
    return shown;
}

}  // namespace qv
