#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

#include "framework/core/WorkProgress.h"
#include "framework/fileformats/ZipArchive.h"

namespace qv {

struct TPreparedReport;
struct TReportTextLayout;

// Each tells the progress of its pages or rows; when it says to stop, the document is left
// unfinished.

// A page of fixed size per prepared page, each memo's text placed where it prints in its font,
// every other object (barcode, picture, shape, line) as a PNG picture held in the page itself, so
// that the one file is the whole export.
QByteArray HtmlDocument(const TPreparedReport &report, TWorkProgress &progress = UnwatchedWork());
// A word-processor document of one table per page: the layout's rows and columns at the columns'
// places, the pages parted by page breaks, on paper of the first page's size. Text only.
QByteArray RtfDocument(const TPreparedReport &report, const TReportTextLayout &layout,
                       TWorkProgress &progress = UnwatchedWork());
// The same as the files of a .docx package.
std::vector<TZipEntry> DocxPackage(const TPreparedReport &report, const TReportTextLayout &layout,
                                   TWorkProgress &progress = UnwatchedWork());

}  // namespace qv
