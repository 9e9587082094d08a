#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QXmlStreamReader>

#include <vector>

namespace qv::test {

// What a poppler tool ("pdfinfo", "pdftotext") prints about the document.
inline QString PdfToolOutput(const QString &tool, const QByteArray &pdf,
                             const QStringList &more = {})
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

// A word as pdftotext finds it: its text and its box in points from the page's top-left corner.
struct PdfWord {
    QString text;
    QRectF box;
};

// The words of each page of the document, as "pdftotext -bbox" gives them.
inline std::vector<std::vector<PdfWord>> PdfWordsByPage(const QByteArray &pdf)
{
    std::vector<std::vector<PdfWord>> pages;
    QXmlStreamReader xml(PdfToolOutput(QStringLiteral("pdftotext"), pdf,
                                       {QStringLiteral("-bbox"), QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("page")) {
            pages.emplace_back();
        } else if (xml.name() == QLatin1String("word") && !pages.empty()) {
            const auto at = [&](const char *name) {
                return xml.attributes().value(QLatin1String(name)).toDouble();
            };
            const QRectF box(QPointF(at("xMin"), at("yMin")), QPointF(at("xMax"), at("yMax")));
            pages.back().push_back({xml.readElementText(), box});
        }
    }
    return pages;
}

}  // namespace qv::test
