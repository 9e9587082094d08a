#pragma once

#include <QStringList>

#include <memory>

#include "framework/report/PreparedReport.h"

namespace qv {

class TReport;

// Receives the pages of a preparation one by one, as each is finished.
class TPreparedPageSink {
public:
    virtual ~TPreparedPageSink() = default;
    virtual void addPage(TPreparedPage page) = 0;
};

struct TPrepareResult {
    std::shared_ptr<const TPreparedReport> report;  // null when the preparation failed
    QStringList errors;

    bool succeeded() const { return report != nullptr; }
};

// Prints every page design: its page headers and column headers at the top of each page and its
// page footers at the bottom, the rows of its data bands down the page between them (a band that
// does not fit below the rows already there goes to the next column or page), then its report
// summaries. The first error ends the preparation; it is returned, never thrown. Returns
// no errors when the preparation succeeded.
QStringList PrepareReport(TReport &report, TPreparedPageSink &sink);
// Prepares the whole report in memory.
TPrepareResult PrepareReport(TReport &report);

}  // namespace qv
