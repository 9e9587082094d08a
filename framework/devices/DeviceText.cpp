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

}  // namespace qv
