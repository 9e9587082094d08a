#include "framework/core/FileRoutines.h"

#include "framework/core/AtomicFile.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>

namespace qv {

namespace {

// The markers are plain ASCII, so working on bytes keeps the rest of the file exactly as it was,
// line endings included.
void ResetLayoutLine(QByteArray &line)
{
    const bool crlf = line.endsWith('\r');
    const QByteArray content = crlf ? line.chopped(1) : line;
    QByteArray reset = content;
    if (content == "GroupByBox=\"True\"")
        reset = "GroupByBox=\"False\"";
    else if (content == "GroupIndex=0")
        reset = "GroupIndex=-1";
    else
        reset.replace("SortOrder=\"soAscending\"", "SortOrder=\"soNone\"");
    line = crlf ? reset + '\r' : reset;
}

}  // namespace

QString SafeFileName(const QString &name, const QString &fallback)
{
    constexpr qsizetype MaxLength = 100;
    QString safe;
    for (const QChar c : name.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        const bool plain = (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u' ' || c == u'.'
            || c == u'-' || c == u'_' || c == u'(' || c == u')';
        safe += plain ? c : QChar(u'_');
    }
    const auto blankOrDot = [](QChar c) { return c == u' ' || c == u'.'; };
    qsizetype first = 0;
    while (first < safe.size() && blankOrDot(safe[first]))
        ++first;
    safe = safe.mid(first, MaxLength);
    while (!safe.isEmpty() && blankOrDot(safe.back()))
        safe.chop(1);
    return safe.isEmpty() ? fallback : safe;
}

bool FileIsEmpty(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() == 0;
}

QByteArray ResetGridLayoutText(const QByteArray &layout)
{
    QByteArrayList lines = layout.split('\n');
    for (QByteArray &line : lines)
        ResetLayoutLine(line);
    return lines.join('\n');
}

void ResetGridLayoutFile(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    const QByteArray layout = in.readAll();
    in.close();
    const QByteArray reset = ResetGridLayoutText(layout);
    QString ignored;
    if (reset != layout)
        WriteFileAtomically(path, reset, ignored);
}

}  // namespace qv
