#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "framework/report/HAlign.h"

namespace qv {

class TLineView;
class TMemoView;
class TReport;
class TReportBand;
class TReportDataSet;
class TReportPage;
struct TReportFont;

// The building blocks of the list reports. Positions and sizes are report units from the band's
// top-left corner. Every line width of 0 means the "Line Thickness" setting; frames, shades and
// rules follow the [Print] settings "Print Frames", "Print Shades" and "Print Lines".

// A report over the data sets, previewed at page width and 0.9 zoom, printed on printerName or,
// when it is empty, the "Report Printer" setting; named reportName unless that is empty.
std::unique_ptr<TReport> NewListReport(std::vector<std::unique_ptr<TReportDataSet>> dataSets,
                                       const QString &reportName, const QString &printerName);
// A page of the paper code with a bold page header (date and time, page number, business name,
// title and subtitle) and, when footer is not empty, a page footer printing it.
TReportPage &AddListPage(TReport &report, const QString &companyName, const QString &title,
                         const QString &footer, const QString &subtitle, int paperSize);
// A memo in the band's font. With a data set it prints the field named text; without one it
// prints text, a line for each line break. A height of 0 is one line of the text and 1.
TMemoView &AddMemo(TReportBand &band, const QString &text, TReportDataSet *dataSet, double left,
                   double top, double width, double height, THAlign hAlign);
// A memo filling the band that shades its odd rows, created before the row's memos so that it
// lies behind them.
TMemoView &AddShadedMemo(TReportBand &band);
TLineView &AddLine(TReportBand &band, double left, double top, double width, double height,
                   double lineWidth);
TLineView &AddHLine(TReportBand &band, double left, double top, double width, double lineWidth);
// A rule along the bottom of a band of the page, across its printable width.
TLineView &AddBottomLine(const TReportPage &page, TReportBand &band, int lineWidth);
// A rule along the top of a page footer, across its width.
TLineView &AddFooterLine(TReportBand &footer, int lineWidth);

// The height of one line of the text in the font, in report units, rounded up.
int TextLineHeight(const TReportFont &font, const QString &text);
// Hands the data set to the report, which prints it from then on.
TReportDataSet &AttachReportDataSet(TReport &report, std::unique_ptr<TReportDataSet> dataSet);

}  // namespace qv
