#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

namespace qv::test {

// What a poppler tool ("pdfinfo", "pdftotext") prints about the document.
inline QString PdfToolOutput(const QString &tool, const QByteArray &pdf, const QStringList &more = {})
{
    QTemporaryFile file;
    if (!file.open())
        return {};
    file.write(pdf);
    file.close();
    QProcess process;
    process.start(tool, QStringList{file.fileName()} + more);
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace qv::test
