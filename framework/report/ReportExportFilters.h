#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace qv {

struct TPreparedReport;

// One kind of file a prepared report can be saved as.
struct TReportExportFilter {
    QString key;     // never changes, such as "pdf"
    QString title;   // in English; shown through the catalog, such as "PDF file"
    QString suffix;  // without the dot
    // Writes the report to path; false with the reason in error. The file is replaced whole or
    // not at all.
    std::function<bool(const TPreparedReport &report, const QString &path, QString &error)> write;
};

// Every export, in the order they are offered.
const std::vector<TReportExportFilter> &ReportExportFilters();
// Null when no filter has the key.
const TReportExportFilter *FindReportExportFilter(const QString &key);

}  // namespace qv
