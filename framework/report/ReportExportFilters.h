#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qv {

class TWorkProgress;
struct TPreparedReport;

// One kind of file a prepared report can be saved as.
struct TReportExportFilter {
    QString key;     // never changes, such as "pdf"
    QString title;   // in English; shown through the catalog, such as "PDF file"
    QString suffix;  // without the dot
    // Writes the report to path, telling the progress of its pages and rows; false with the
    // reason in error, or with no reason when the progress said to stop. The file is replaced
    // whole or not at all.
    std::function<bool(const TPreparedReport &report, const QString &path, QString &error,
                       TWorkProgress &progress)>
        write;
    // Pictures: one file per page (see ReportExportPaths), all of them put in place once every
    // one is written, or none.
    bool filePerPage = false;
};

// Every export, in the order they are offered.
const std::vector<TReportExportFilter> &ReportExportFilters();
// Null when no filter has the key.
const TReportExportFilter *FindReportExportFilter(const QString &key);
// The files the filter writes when the report is saved at path: the path itself, or for a
// picture of each page of a report of several pages the path with the page's number after an
// underscore ("Items_1.png", "Items_2.png" ...).
QStringList ReportExportPaths(const TReportExportFilter &filter, const TPreparedReport &report,
                              const QString &path);

}  // namespace qv
