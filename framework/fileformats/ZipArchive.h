#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace qv {

class TWorkProgress;

// One file of a zip archive: its path inside the archive ("word/document.xml") and its bytes.
struct TZipEntry {
    QString name;
    QByteArray contents;
};

// Writes the entries, in their order and compressed, as a new zip archive at exactly that path
// (an existing file there is replaced); false with the reason on failure. The progress is told
// of the thousandths written; when it says to stop, false with no reason, and whatever stands at
// the path is not to be used.
bool WriteZipArchive(const QString &path, const std::vector<TZipEntry> &entries, QString &error,
                     TWorkProgress &progress);

}  // namespace qv
