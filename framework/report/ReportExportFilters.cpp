#include "framework/report/ReportExportFilters.h"

#include <QBuffer>

#include "framework/core/AtomicFile.h"
#include "framework/core/Translation.h"
#include "framework/report/ReportExport.h"

namespace qv {

namespace {

bool WritePdfFile(const TPreparedReport &report, const QString &path, QString &error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!ExportPdf(report, buffer)) {
        error = _("The PDF file cannot be written.");
        return false;
    }
    return WriteFileAtomically(path, bytes, error);
}

}  // namespace

const std::vector<TReportExportFilter> &ReportExportFilters()
{
    static const std::vector<TReportExportFilter> filters = {
        {QStringLiteral("pdf"), QStringLiteral("PDF file"), QStringLiteral("pdf"), WritePdfFile},
    };
    return filters;
}

const TReportExportFilter *FindReportExportFilter(const QString &key)
{
    for (const TReportExportFilter &filter : ReportExportFilters())
        if (filter.key == key)
            return &filter;
    return nullptr;
}

}  // namespace qv
