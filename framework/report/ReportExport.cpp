#include "framework/report/ReportExport.h"

#include <QPainter>

#include <cmath>

#include "framework/core/Translation.h"
#include "framework/report/PdfReportWriter.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportPreparation.h"
#include "framework/report/ReportRenderer.h"
#include "framework/report/ReportUnits.h"

namespace qv {

namespace {

constexpr double InchPerMetre = 1000 / 25.4;

}  // namespace

QImage RenderPageImage(const TPreparedPage &page, double dpi)
{
    const QSizeF size = page.sizeInUnits() * (dpi / ReportUnitsPerInch);
    // Whole dots; a size a hair over a whole number only through the rounded units per
    // millimetre (a Letter page at 96 dpi comes to 816.0005) gets no extra dot.
    constexpr double Rounding = 0.01;
    QImage image(int(std::ceil(size.width() - Rounding)), int(std::ceil(size.height() - Rounding)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(std::lround(dpi * InchPerMetre)));
    image.setDotsPerMeterY(int(std::lround(dpi * InchPerMetre)));
    image.fill(Qt::white);
    QPainter painter(&image);
    // The image's own resolution is rounded to whole dots per metre; scale to the one asked for.
    PaintPreparedPage(painter, page, dpi / image.logicalDpiX());
    return image;
}

bool ExportPng(const TPreparedPage &page, QIODevice &device, double dpi)
{
    return RenderPageImage(page, dpi).save(&device, "PNG");
}

bool ExportPdf(const TPreparedReport &report, QIODevice &device, TWorkProgress &progress)
{
    TPdfReportWriter writer(device);
    const qsizetype pages = qsizetype(report.pages.size());
    for (qsizetype page = 0; page < pages; ++page) {
        if (!progress.advance(TWorkProgress::TStep::Pages, page, pages))
            return false;
        writer.addKeptPage(report.pages[size_t(page)]);
    }
    return writer.finish();
}

QStringList ExportReportToPdf(TReport &report, QIODevice &device)
{
    TPdfReportWriter writer(device);
    QStringList errors = PrepareReport(report, writer);
    if (!writer.finish() && errors.isEmpty())
        errors << _("The PDF file cannot be written.");
    return errors;
}

}  // namespace qv
