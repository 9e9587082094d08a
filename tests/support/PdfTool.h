#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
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

// The number of pages pdfinfo finds in the document; 0 when it finds no document.
inline int PdfPageCount(const QByteArray &pdf)
{
    const auto match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption)
                           .match(PdfToolOutput(QStringLiteral("pdfinfo"), pdf));
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The page count of each PDF document in what a printer received, one after the other.
inline QList<int> PdfPageCounts(const QByteArray &received)
{
    QList<int> counts;
    for (qsizetype start = received.indexOf("%PDF-"); start >= 0;) {
        const qsizetype next = received.indexOf("%PDF-", start + 1);
        counts.append(PdfPageCount(received.mid(start, next < 0 ? -1 : next - start)));
        start = next;
    }
    return counts;
}

}  // namespace qv::test
