#pragma once

#include <QImage>
#include <QStringList>

#include "framework/core/WorkProgress.h"

class QIODevice;

namespace qv {

class TReport;
struct TPreparedPage;
struct TPreparedReport;

// The page on white at the resolution (dots per inch).
QImage RenderPageImage(const TPreparedPage &page, double dpi);
// Writes the page as a PNG image at the resolution. False when the device cannot be written.
bool ExportPng(const TPreparedPage &page, QIODevice &device, double dpi);
// Writes the pages as one PDF, each page exactly the size of its paper. False when the device
// cannot be written, or when the progress, told of each page, says to stop.
bool ExportPdf(const TPreparedReport &report, QIODevice &device,
               TWorkProgress &progress = UnwatchedWork());
// Prepares the report straight into a PDF, page by page, so that a report of many pages is never
// held in memory whole. Returns the preparation's errors; with errors the PDF is incomplete.
QStringList ExportReportToPdf(TReport &report, QIODevice &device);

}  // namespace qv
