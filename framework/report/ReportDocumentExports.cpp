#include "framework/report/ReportDocumentExports.h"

#include <QBuffer>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportDataExports.h"
#include "framework/report/ReportTextLayout.h"
#include "framework/report/ReportUnits.h"

namespace qv {

namespace {

// Word-processor lengths are twentieths of a point; a report unit is a 96th of an inch.
constexpr int TwipsPerReportUnit = 1440 / 96;

int Twips(double units)
{
    return int(std::lround(units * TwipsPerReportUnit));
}

QString Px(double units)
{
    return QString::number(units, 'f', 1) + QStringLiteral("px");
}

QStringList TextLines(const QString &text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

// The object on a transparent picture of its own size, with a dot of room around it so that a
// line of no height still shows.
QByteArray ObjectPng(const TReportView &view, QRectF &area)
{
    area = view.rect().normalized().adjusted(-1, -1, 1, 1);
    QImage image(int(std::ceil(area.width())), int(std::ceil(area.height())),
                 QImage::Format_ARGB32_Premultiplied);
    // 96 dots per inch: a report unit is a dot.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(image.logicalDpiX() / ReportUnitsPerInch,
                      image.logicalDpiY() / ReportUnitsPerInch);
        painter.translate(-area.topLeft());
        view.paint(painter);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A font name as a quoted CSS string inside an HTML attribute: what could end either is left out.
QString CssFontName(const QString &name)
{
    QString kept = name;
    return XmlEscaped(kept.remove(u'\'').remove(u'\\'));
}

// The generic family of the kind of font the name gives, for a browser that lacks the font.
QLatin1String GenericFamilyOf(const QString &fontName)
{
    const QFontInfo resolved{QFont(fontName)};
    if (resolved.fixedPitch())
        return QLatin1String("monospace");
    static const QRegularExpression serif(QStringLiteral("serif|times|roman|georgia|garamond"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression sans(QStringLiteral("sans"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString &name : {fontName, resolved.family()}) {
        if (name.contains(serif) && !name.contains(sans))
            return QLatin1String("serif");
    }
    return QLatin1String("sans-serif");
}

// Each name resolved once: a report has few fonts and many memos.
QLatin1String GenericFamily(const TReportFont &font)
{
    thread_local QHash<QString, QLatin1String> known;
    const auto found = known.constFind(font.name);
    return found != known.cend() ? *found : *known.insert(font.name, GenericFamilyOf(font.name));
}

// The memo's lines as it shows them, each on a line of its own.
QString HtmlLines(const TMemoView &memo)
{
    QStringList lines = memo.shownLines();
    for (QString &line : lines) line = XmlEscaped(line);
    return lines.join(QStringLiteral("<br>"));
}

QString HtmlMemo(const TMemoView &memo)
{
    const TReportFont &font = memo.font();
    const char *align = memo.hAlign() == THAlign::Right    ? "right"
                        : memo.hAlign() == THAlign::Center ? "center"
                                                           : "left";
    // The lines are the memo's own, at its line spacing: a browser neither wraps them again nor
    // spaces them otherwise, so they keep within the memo as on its page.
    QString style = QStringLiteral(
                        "left:%1;top:%2;width:%3;height:%4;padding:%5 %6 0 %6;"
                        "font-family:'%7',%8;font-size:%9pt;line-height:%10;"
                        "text-align:%11;white-space:pre;")
                        .arg(Px(memo.left()), Px(memo.top()), Px(memo.width()), Px(memo.height()),
                             Px(TMemoView::GapY), Px(TMemoView::GapX), CssFontName(font.name),
                             GenericFamily(font), QString::number(std::max(1, font.size)))
                        .arg(Px(font.lineSpacing()), QLatin1String(align));
    if (font.bold)
        style += QStringLiteral("font-weight:bold;");
    if (font.italic)
        style += QStringLiteral("font-style:italic;");
    if (memo.fillColor().isValid())
        style += QStringLiteral("background-color:%1;").arg(memo.fillColor().name());
    const TReportFrame &frame = memo.frame();
    const QString line = Px(frame.width) + QStringLiteral(" solid ") + frame.color.name();
    const std::pair<bool, const char *> sides[] = {
        {frame.left, "left"}, {frame.top, "top"}, {frame.right, "right"}, {frame.bottom, "bottom"}};
    for (const auto &[drawn, side] : sides)
        if (drawn)
            style += QStringLiteral("border-%1:%2;").arg(QLatin1String(side), line);
    return QStringLiteral("<div class=\"o\" style=\"%1\">%2</div>\n").arg(style, HtmlLines(memo));
}

QString HtmlObject(const TReportView &view)
{
    QRectF area;
    const QByteArray png = ObjectPng(view, area);
    return QStringLiteral(
               "<img class=\"o\" style=\"left:%1;top:%2\" width=\"%3\" height=\"%4\" "
               "alt=\"\" src=\"data:image/png;base64,%5\">\n")
        .arg(Px(area.left()), Px(area.top()))
        .arg(int(std::ceil(area.width())))
        .arg(int(std::ceil(area.height())))
        .arg(QString::fromLatin1(png.toBase64()));
}

// A text in RTF: the characters of 7-bit ASCII as they are, the others by their UTF-16 code with
// "?" for readers that know no Unicode.
QString RtfText(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\\' || code == u'{' || code == u'}')
            out += u'\\' + QString(c);
        else if (code == u'\t')
            out += QStringLiteral("\\tab ");
        else if (code == u'\n')
            out += QStringLiteral("\\line ");
        else if (code == u'\r')
            continue;
        else if (code < 0x20)
            continue;
        else if (code < 0x80)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(int(qint16(code)));
    }
    return out;
}

// The columns' right edges: each column ends where the next begins, the last at the page's edge
// (or an inch further than its start when the page is narrower).
std::vector<double> ColumnRights(const TReportTextLayout &layout, double pageWidth)
{
    std::vector<double> rights;
    for (size_t i = 0; i < layout.columnLefts.size(); ++i)
        rights.push_back(i + 1 < layout.columnLefts.size()
                             ? layout.columnLefts[i + 1]
                             : std::max(pageWidth, layout.columnLefts[i] + ReportUnitsPerInch));
    return rights;
}

// Counts the rows of the layout's pages written, for the progress.
class TRowsWritten {
public:
    TRowsWritten(const TReportTextLayout &layout, TWorkProgress &progress) : m_progress(progress)
    {
        for (const std::vector<QStringList> &page : layout.pages) m_total += qsizetype(page.size());
    }

    // Tells that the next row is to be written; false when the progress says to stop.
    bool next() { return m_progress.advance(TWorkProgress::TStep::Rows, m_done++, m_total); }

private:
    TWorkProgress &m_progress;
    qsizetype m_total = 0;
    qsizetype m_done = 0;
};

double FirstPageWidth(const TPreparedReport &report)
{
    return report.pages.empty() ? 0 : report.pages.front().sizeInUnits().width();
}

QString DocxCell(const QString &text, int widthTwips)
{
    QString runs;
    const QStringList lines = TextLines(text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            runs += QStringLiteral("<w:br/>");
        runs += QStringLiteral("<w:t xml:space=\"preserve\">") + XmlEscaped(lines[i]) +
                QStringLiteral("</w:t>");
    }
    return QStringLiteral(
               "<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/></w:tcPr>"
               "<w:p><w:r>%2</w:r></w:p></w:tc>")
        .arg(widthTwips)
        .arg(runs);
}

QByteArray DocxDocument(const TPreparedReport &report, const TReportTextLayout &layout,
                        TWorkProgress &progress)
{
    TRowsWritten rowsWritten(layout, progress);
    const std::vector<double> rights = ColumnRights(layout, FirstPageWidth(report));
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body>");
    for (size_t page = 0; page < layout.pages.size(); ++page) {
        if (page > 0)
            xml += QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
        if (layout.pages[page].empty())
            continue;
        xml += QStringLiteral(
                   "<w:tbl><w:tblPr><w:tblInd w:w=\"%1\" w:type=\"dxa\"/>"
                   "<w:tblLayout w:type=\"fixed\"/></w:tblPr><w:tblGrid>")
                   .arg(Twips(layout.columnLefts.front()));
        for (size_t column = 0; column < rights.size(); ++column)
            xml += QStringLiteral("<w:gridCol w:w=\"%1\"/>")
                       .arg(Twips(rights[column]) - Twips(layout.columnLefts[column]));
        xml += QStringLiteral("</w:tblGrid>");
        for (const QStringList &row : layout.pages[page]) {
            if (!rowsWritten.next())
                return {};
            xml += QStringLiteral("<w:tr>");
            for (size_t column = 0; column < rights.size(); ++column)
                xml += DocxCell(row[qsizetype(column)],
                                Twips(rights[column]) - Twips(layout.columnLefts[column]));
            xml += QStringLiteral("</w:tr>");
        }
        xml += QStringLiteral("</w:tbl>");
    }
    const QSizeF paper = report.pages.empty() ? QSizeF() : report.pages.front().sizeInUnits();
    // A document ends with a paragraph, also after a table.
    xml += QStringLiteral(
               "<w:p/><w:sectPr><w:pgSz w:w=\"%1\" w:h=\"%2\"/>"
               "<w:pgMar w:top=\"0\" w:right=\"0\" w:bottom=\"0\" w:left=\"0\" "
               "w:header=\"0\" w:footer=\"0\" w:gutter=\"0\"/></w:sectPr>"
               "</w:body></w:document>\n")
               .arg(Twips(paper.width()))
               .arg(Twips(paper.height()));
    return xml.toUtf8();
}

}  // namespace

QByteArray HtmlDocument(const TPreparedReport &report, TWorkProgress &progress)
{
    QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
            "<style>.p{position:relative;overflow:hidden;background:#fff;margin:0 0 8px 0;"
            "border:1px solid #ccc}.o{position:absolute;box-sizing:border-box;margin:0}</style>\n"
            "</head><body>\n")
            .arg(XmlEscaped(report.options.name));
    for (size_t index = 0; index < report.pages.size(); ++index) {
        if (!progress.advance(TWorkProgress::TStep::Pages, qsizetype(index),
                              qsizetype(report.pages.size())))
            return {};
        const TPreparedPage &page = report.pages[index];
        const QSizeF size = page.sizeInUnits();
        html += QStringLiteral("<div class=\"p\" style=\"width:%1;height:%2\">\n")
                    .arg(Px(size.width()), Px(size.height()));
        for (const auto &object : page.objects) {
            if (!object->visible())
                continue;
            if (const auto *memo = dynamic_cast<const TMemoView *>(object.get()))
                html += HtmlMemo(*memo);
            else
                html += HtmlObject(*object);
        }
        html += QStringLiteral("</div>\n");
    }
    html += QStringLiteral("</body></html>\n");
    return html.toUtf8();
}

QByteArray RtfDocument(const TPreparedReport &report, const TReportTextLayout &layout,
                       TWorkProgress &progress)
{
    TRowsWritten rowsWritten(layout, progress);
    const QSizeF paper = report.pages.empty() ? QSizeF() : report.pages.front().sizeInUnits();
    const std::vector<double> rights = ColumnRights(layout, paper.width());
    QString rtf = QStringLiteral(
                      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss "
                      "Arial;}}\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0"
                      "\\f0\\fs20\n")
                      .arg(Twips(paper.width()))
                      .arg(Twips(paper.height()));
    for (size_t page = 0; page < layout.pages.size(); ++page) {
        if (page > 0)
            rtf += QStringLiteral("\\pard\\page\n");
        for (const QStringList &row : layout.pages[page]) {
            if (!rowsWritten.next())
                return {};
            rtf +=
                QStringLiteral("\\trowd\\trgaph0\\trleft%1").arg(Twips(layout.columnLefts.front()));
            for (const double right : rights) rtf += QStringLiteral("\\cellx%1").arg(Twips(right));
            rtf += QStringLiteral("\n");
            for (const QString &cell : row)
                rtf +=
                    QStringLiteral("\\pard\\intbl ") + RtfText(cell) + QStringLiteral("\\cell\n");
            rtf += QStringLiteral("\\row\n");
        }
    }
    rtf += QStringLiteral("\\pard\\par}\n");
    return rtf.toLatin1();
}

std::vector<TZipEntry> DocxPackage(const TPreparedReport &report, const TReportTextLayout &layout,
                                   TWorkProgress &progress)
{
    return {
        {QStringLiteral("[Content_Types].xml"),
         QByteArrayLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
             "<Default Extension=\"rels\" "
             "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
             "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
             "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
             "</Types>\n")},
        {QStringLiteral("_rels/.rels"),
         QByteArrayLiteral(
             "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
             "<Relationships "
             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
             "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
             "</Relationships>\n")},
        {QStringLiteral("word/document.xml"), DocxDocument(report, layout, progress)},
    };
}

}  // namespace qv
