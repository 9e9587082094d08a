#include "framework/core/FileRoutines.h"

#include "framework/core/AtomicFile.h"

#include <QByteArrayList>
#include <QFile>
#include <QFileInfo>

namespace qv {

namespace {

// The markers are plain ASCII, so working on bytes keeps the rest of the file exactly as it was,
// line endings included.
bool ResetLayoutLine(QByteArray &line)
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
    if (reset == content)
        return false;
    line = crlf ? reset + '\r' : reset;
    return true;
}

}  // namespace

bool FileIsEmpty(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.size() == 0;
}

void ResetGridLayoutFile(const QString &path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QByteArrayList lines = in.readAll().split('\n');
    in.close();

    bool changed = false;
    for (QByteArray &line : lines)
        changed |= ResetLayoutLine(line);
    if (!changed)
        return;

    QString ignored;
    WriteFileAtomically(path, lines.join('\n'), ignored);
}

}  // namespace qv
