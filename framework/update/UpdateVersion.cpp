#include "framework/update/UpdateVersion.h"

#include "framework/core/Version.h"

#include <QStringList>

namespace qv {

namespace {

int partValue(QStringView part)
{
    bool ok = false;
    const int value = part.toInt(&ok);
    return ok ? value : 0;
}

}  // namespace

int VersionTextToNumber(const QString &text)
{
    QStringView rest(text);
    qsizetype dot = rest.indexOf(u'.');
    if (dot < 0)
        return 0;
    int number = partValue(rest.left(dot)) * 10000;
    rest = rest.mid(dot + 1);
    dot = rest.indexOf(u'.');
    if (dot < 0)
        return number;
    number += partValue(rest.left(dot)) * 100;
    rest = rest.mid(dot + 1);
    dot = rest.indexOf(u'.');
    if (dot >= 0)
        number += partValue(rest.left(dot));
    return number;
}

int CompareVersionTexts(const QString &a, const QString &b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    for (qsizetype i = 0; i < 4; ++i) {
        const int l = i < left.size() ? partValue(left[i]) : 0;
        const int r = i < right.size() ? partValue(right[i]) : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

QString ProgramVersionText()
{
    const FileVersion v = ProgramFileVersion();
    return QStringLiteral("%1.%2.%3.%4").arg(v.major).arg(v.minor).arg(v.release).arg(v.build);
}

}  // namespace qv
