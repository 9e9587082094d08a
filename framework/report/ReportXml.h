#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "framework/report/Report.h"

namespace qv {

// The XML form of a report: the root element TReport holds its pages (TReportPage), each page its
// bands (TPageHeader, TMasterData), each band its objects (TMemoView, TBarcodeView, TPictureView,
// TShapeView), every property an attribute. Positions and sizes are report units, page lengths
// millimetres; numbers are written and read with a "." whatever the locale, fonts as
// "Font.Name", "Font.Height" (pixels at 96 per inch, negative) and "Font.Style" (1 bold,
// 2 italic, 4 underline, 8 strike-out). A barcode always carries "ShowText".
//
// Data sets are live data, not part of the form: a report whose objects print a data set is
// written with the data set's name, and cannot be loaded back. The before-print handler is not
// saved either.
inline constexpr const char *XmlReportElement = "TReport";
inline constexpr const char *XmlPageElement = "TReportPage";
inline constexpr const char *XmlPageHeaderElement = "TPageHeader";

// Empty, with error saying why, when the report holds an object the form has no element for.
QByteArray ReportToXml(const TReport &report, QString &error);
// Written whole or not at all: an existing file stays as it was when writing fails.
bool SaveReportToXml(const TReport &report, const QString &path, QString &error);

// Null, with error saying what and where, when the text is not a report in this form.
std::unique_ptr<TReport> ReportFromXml(const QByteArray &xml, QString &error);
std::unique_ptr<TReport> LoadReportFromXml(const QString &path, QString &error);

}  // namespace qv
