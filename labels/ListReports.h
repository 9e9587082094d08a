#pragma once

#include <QString>

#include <memory>

namespace qv {

class TDataSet;
class TReport;
struct TListReportRequest;

// The list reports, ready to prepare: a page header with the business name and the title, a
// column header, a row for each record of rows (the label items or the label formats, in the
// order wanted) and a summary with the count and rangeText (the range the rows were chosen by).
// The dataset stays open and unchanged while the report lives; the report prints from its first
// record each time it is prepared.
std::unique_ptr<TReport> BuildLabelListReport(TDataSet &rows, const QString &rangeText);
std::unique_ptr<TReport> BuildFormatListReport(TDataSet &rows, const QString &rangeText);

// Builds the asked list over the request's rows and shows it in a preview window of its own (which
// then keeps the rows) or prints it on the "Report Printer" through the print dialog. A report
// that cannot be prepared is told and neither shown nor printed.
void PrintListReport(TListReportRequest request);

}  // namespace qv
