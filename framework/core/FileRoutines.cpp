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
    QList<char32_t> safe;
    bool afterLetter = false;
    for (const char32_t c : name.normalized(QString::NormalizationForm_C).toUcs4()) {
        // A mark that no composed letter holds stays on the letter it belongs to.
        const bool letter = QChar::isLetterOrNumber(c) || (afterLetter && QChar::isMark(c));
        const bool plain =
            letter || c == U' ' || c == U'.' || c == U'-' || c == U'_' || c == U'(' || c == U')';
        safe.append(plain ? c : U'_');
        afterLetter = letter;
    }
    const auto blankOrDot = [](char32_t c) { return c == U' ' || c == U'.'; };
    qsizetype first = 0;
    while (first < safe.size() && blankOrDot(safe[first])) ++first;
    safe = safe.mid(first, MaxLength);
    while (!safe.isEmpty() && blankOrDot(safe.back())) safe.removeLast();
    return safe.isEmpty() ? fallback : QString::fromUcs4(safe.constData(), safe.size());
}

bool FileIsEmpty(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() == 0;
}

QByteArray ResetGridLayoutText(const QByteArray &layout)
{
    QByteArrayList lines = layout.split('\n');
    for (QByteArray &line : lines) ResetLayoutLine(line);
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
