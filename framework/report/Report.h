#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "framework/report/ReportDataSet.h"
#include "framework/report/ReportOptions.h"
#include "framework/report/ReportPage.h"

namespace qv {

// Called for each object about to be printed, with the copy that will be printed: the handler
// may change it, hide it, or refuse it by throwing EReportError (the preparation then fails
// with that message).
using TBeforePrintHandler = std::function<void(TReportView &sender)>;

// A report design: pages, the data sets its objects print, and the options for printing and
// previewing it.
class TReport {
public:
    TReport() = default;
    TReport(const TReport &) = delete;
    TReport &operator=(const TReport &) = delete;

    // Removes the pages and data sets and resets the options; the before-print handler stays.
    void clear();

    TReportPage &addPage();
    const std::vector<std::unique_ptr<TReportPage>> &pages() const { return m_pages; }
    TReportDataSet &addDataSet(std::unique_ptr<TReportDataSet> dataSet);
    const std::vector<std::unique_ptr<TReportDataSet>> &dataSets() const { return m_dataSets; }

    TPrintOptions &printOptions() { return m_printOptions; }
    const TPrintOptions &printOptions() const { return m_printOptions; }
    TPreviewOptions &previewOptions() { return m_previewOptions; }
    const TPreviewOptions &previewOptions() const { return m_previewOptions; }
    TReportOptions &reportOptions() { return m_reportOptions; }
    const TReportOptions &reportOptions() const { return m_reportOptions; }
    // Its low byte picks the language of the report's mail: 1 English, 2 French, 0 the setting.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    const TBeforePrintHandler &beforePrint() const { return m_beforePrint; }
    void setBeforePrint(TBeforePrintHandler handler) { m_beforePrint = std::move(handler); }

    // prefix followed by the next number not yet given out for it since the last clear.
    QString uniqueName(const QString &prefix);

private:
    std::vector<std::unique_ptr<TReportPage>> m_pages;
    std::vector<std::unique_ptr<TReportDataSet>> m_dataSets;
    TPrintOptions m_printOptions;
    TPreviewOptions m_previewOptions;
    TReportOptions m_reportOptions;
    int m_tag = 0;
    TBeforePrintHandler m_beforePrint;
    QHash<QString, int> m_nameCounters;
};

}  // namespace qv
