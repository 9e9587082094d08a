/*
 * Builds the common frame of the list reports on the report framework. NewListReport makes the
 * report and hands it the data sets, and AddListPage adds a Letter-style page with a header and an
 * optional footer. The Add* helpers then place memos and rules on bands. Callers build in that
 * order (report, page, then bands and their views), because each helper returns a reference to an
 * object inside the report that later calls hang further views on. Line thickness, frame, line and
 * shade switches and the shade colour are read from AppSystemSettings when each view is created,
 * so a setting changed afterwards does not reach a report already built.
 */
#include "labels/ListReportBuilders.h"

#include <cmath>

#include "framework/core/Format.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/report/LineView.h"
#include "framework/report/MemoView.h"
#include "framework/report/Report.h"
#include "framework/report/ReportUnits.h"
#include "framework/widgets/base/ColorConvert.h"

namespace qv {

namespace {

double LineWidthOrSetting(double lineWidth)
{
    return lineWidth != 0 ? lineWidth : AppSystemSettings.LineThickness;
}

QColor ShadeColor()
{
    return ColorToQColor(AppSystemSettings.ShadeColor);
}

void AddHeaderShade(TReportBand &header)
{
    // The size given here is replaced by client alignment, which spreads the shade over the whole
    // header. AddListPage adds it before the header's text memos.
    TMemoView &shade = AddMemo(header, QString(), nullptr, 5, 5, 120, 19, THAlign::Left);
    shade.setAlign(TViewAlign::Client);
    shade.setFillColor(ShadeColor());
    shade.frame().width = AppSystemSettings.LineThickness;
    shade.frame().setAll(AppSystemSettings.PrintFrames);
}

}  // namespace

std::unique_ptr<TReport> NewListReport(std::vector<std::unique_ptr<TReportDataSet>> dataSets,
                                       const QString &reportName, const QString &printerName)
{
    auto report = std::make_unique<TReport>();
    for (auto &dataSet : dataSets) {
        // Null entries are skipped rather than attached.
        if (dataSet)
            AttachReportDataSet(*report, std::move(dataSet));
    }
    report->previewOptions().zoomMode = TZoomMode::PageWidth;
    report->previewOptions().zoom = 0.9;
    report->printOptions().printer =
        printerName.isEmpty() ? AppSystemSettings.ReportPrinter : printerName;
    if (!reportName.isEmpty())
        report->reportOptions().name = reportName;
    return report;
}

TReportPage &AddListPage(TReport &report, const QString &companyName, const QString &title,
                         const QString &footer, const QString &subtitle, int paperSize)
{
    TReportPage &page = report.addPage();
    page.setPaperSize(paperSize);
    page.frame().width = AppSystemSettings.LineThickness;
    page.frame().setAll(AppSystemSettings.PrintFrames);

    TReportBand &header = page.addPageHeader();
    // A subtitle adds 15 units to the header, which makes room for the subtitle memo placed at top
    // 60.
    header.setHeight(subtitle.isEmpty() ? 65 : 80);
    header.font().bold = true;
    if (AppSystemSettings.PrintShades)
        AddHeaderShade(header);
    if (AppSystemSettings.PrintLines)
        AddBottomLine(page, header, 0);
    // The report fills in the values where the catalog texts have "%s".
    AddMemo(header,
            Format(_("Date: %s"), {QStringLiteral("[Date]")}) + QStringLiteral("\r\n") +
                Format(_("Time: %s"), {QStringLiteral("[Time]")}),
            nullptr, 5, 5, 150, 36, THAlign::Left);
    AddMemo(header, Format(_("Page: %s"), {QStringLiteral("[Page]")}), nullptr, 610, 5, 125, 36,
            THAlign::Right);
    // The date and time sit at the left and the page number at the right (610 + 125 = 735). The
    // company name is centred between them (130 to 610), and the title and subtitle span 5 to 735.
    TMemoView &company = AddMemo(header, companyName, nullptr, 130, 10, 480, 36, THAlign::Center);
    company.font().name = QStringLiteral("Comic Sans MS");
    company.font().size = 18;
    AddMemo(header, title, nullptr, 5, 40, 730, 22, THAlign::Center).font().size = 14;
    // With a height of 0, AddMemo sizes this memo to one line of the subtitle in the header's
    // font.
    AddMemo(header, subtitle, nullptr, 5, 60, 730, 0, THAlign::Center);

    if (!footer.isEmpty()) {
        TReportBand &pageFooter = page.addPageFooter();
        pageFooter.setHeight(15);
        AddMemo(pageFooter, footer, nullptr, 5, 0, 730, 19, THAlign::Right).font().size = 7;
        if (AppSystemSettings.PrintLines)
            AddFooterLine(pageFooter, 0);
    }
    return page;
}

TMemoView &AddMemo(TReportBand &band, const QString &text, TReportDataSet *dataSet, double left,
                   double top, double width, double height, THAlign hAlign)
{
    TMemoView &memo = band.addMemo();
    memo.setLeft(left);
    memo.setTop(top);
    memo.setWidth(width);
    memo.setHeight(height != 0 ? height : TextLineHeight(memo.font(), text) + 1);
    if (dataSet) {
        memo.setDataSet(dataSet);
        // With a data set, text is a field name and is not split into lines.
        memo.setDataField(text);
    } else {
        QString lines = text;
        // CR LF is replaced before a lone CR. The other order would turn each CR LF into two line
        // feeds and an empty line.
        lines.replace(QLatin1String("\r\n"), QLatin1String("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        memo.setText(lines);
    }
    memo.setHAlign(hAlign);
    return memo;
}

TMemoView &AddShadedMemo(TReportBand &band)
{
    TMemoView &memo = band.addMemo();
    memo.setAlign(TViewAlign::Client);
    memo.setOddLineColor(ShadeColor());
    TReportFrame &frame = memo.frame();
    frame.width = AppSystemSettings.LineThickness;
    frame.left = frame.right = AppSystemSettings.PrintFrames;
    // The side frames follow Print Frames and the top and bottom follow Print Lines, so the row
    // rules match the other rules of the report.
    frame.top = frame.bottom = AppSystemSettings.PrintLines;
    return memo;
}

TLineView &AddLine(TReportBand &band, double left, double top, double width, double height,
                   double lineWidth)
{
    TLineView &line = band.addLine();
    line.setLeft(left);
    line.setTop(top);
    line.setWidth(width);
    line.setHeight(height);
    line.setLineWidth(LineWidthOrSetting(lineWidth));
    return line;
}

TLineView &AddHLine(TReportBand &band, double left, double top, double width, double lineWidth)
{
    return AddLine(band, left, top, width, 0, lineWidth);
}

TLineView &AddBottomLine(const TReportPage &page, TReportBand &band, int lineWidth)
{
    // Paper width and margins are converted from millimetres to report units. The rule starts at 0
    // and is then moved to the band's bottom by its alignment.
    const double width =
        MmToReportUnits(page.paperWidth() - page.leftMargin() - page.rightMargin());
    TLineView &line = AddHLine(band, 0, 0, width, lineWidth);
    line.setAlign(TViewAlign::Bottom);
    return line;
}

TLineView &AddFooterLine(TReportBand &footer, int lineWidth)
{
    TLineView &line = AddHLine(footer, 0, 0, footer.width(), lineWidth);
    line.setAlign(TViewAlign::Width);
    return line;
}

int TextLineHeight(const TReportFont &font, const QString &text)
{
    // A single-line measure treats line breaks as spaces, so this is the height of one line
    // whatever the text. A fractional 14.2 is rounded up to 15.
    return int(std::ceil(font.metrics().size(Qt::TextSingleLine, text).height()));
}

TReportDataSet &AttachReportDataSet(TReport &report, std::unique_ptr<TReportDataSet> dataSet)
{
    return report.addDataSet(std::move(dataSet));
}

}  // namespace qv
