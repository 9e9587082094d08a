#include "framework/report/ReportDataExports.h"

#include <QRegularExpression>

#include <algorithm>

namespace qv {

namespace {

QString CsvCell(const QString &text)
{
    static const QRegularExpression needsQuotes(QStringLiteral("[;\"\r\n]"));
    if (!text.contains(needsQuotes))
        return text;
    QString quoted = text;
    return u'"' + quoted.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Tells the progress that the rows before this one are written; false when it says to stop.
bool GoOnWithRow(TWorkProgress &progress, size_t row, const std::vector<QStringList> &rows)
{
    return progress.advance(TWorkProgress::TStep::Rows, qsizetype(row), qsizetype(rows.size()));
}

QString OneLine(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QString line = text;
    return line.replace(lineBreak, QStringLiteral(" "));
}

}  // namespace

QString XmlEscaped(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            kept.append(c);
    return kept.toHtmlEscaped();
}

QByteArray CsvText(const std::vector<QStringList> &rows, TWorkProgress &progress)
{
    QString text;
    for (size_t index = 0; index < rows.size() && GoOnWithRow(progress, index, rows); ++index) {
        QStringList cells;
        for (const QString &cell : rows[index]) cells << CsvCell(cell);
        text += cells.join(u';') + QStringLiteral("\r\n");
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

QByteArray PlainText(const std::vector<QStringList> &rows, TWorkProgress &progress)
{
    std::vector<qsizetype> widths;
    for (const QStringList &row : rows) {
        widths.resize(std::max(widths.size(), size_t(row.size())), 0);
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[size_t(column)] = std::max(widths[size_t(column)], OneLine(row[column]).size());
    }
    QString text;
    for (size_t index = 0; index < rows.size() && GoOnWithRow(progress, index, rows); ++index) {
        const QStringList &row = rows[index];
        QString line;
        for (qsizetype column = 0; column < row.size(); ++column) {
            if (widths[size_t(column)] == 0)
                continue;
            line += OneLine(row[column]).leftJustified(widths[size_t(column)] + 2);
        }
        while (line.endsWith(u' ')) line.chop(1);
        text += line + u'\n';
    }
    return text.toUtf8();
}

QByteArray XmlSpreadsheet(const std::vector<QStringList> &rows, TWorkProgress &progress)
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<?mso-application progid=\"Excel.Sheet\"?>\n"
        "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\n"
        " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\n"
        "<Worksheet ss:Name=\"Sheet1\">\n<Table>\n");
    for (size_t index = 0; index < rows.size() && GoOnWithRow(progress, index, rows); ++index) {
        const QStringList &row = rows[index];
        xml += QStringLiteral("<Row>");
        // An empty cell is skipped; the next one names its column.
        bool skipped = false;
        for (qsizetype column = 0; column < row.size(); ++column) {
            if (row[column].isEmpty()) {
                skipped = true;
                continue;
            }
            xml += skipped ? QStringLiteral("<Cell ss:Index=\"%1\">").arg(column + 1)
                           : QStringLiteral("<Cell>");
            xml += QStringLiteral("<Data ss:Type=\"String\">") + XmlEscaped(row[column]) +
                   QStringLiteral("</Data></Cell>");
            skipped = false;
        }
        xml += QStringLiteral("</Row>\n");
    }
    xml += QStringLiteral("</Table>\n</Worksheet>\n</Workbook>\n");
    return xml.toUtf8();
}

}  // namespace qv
