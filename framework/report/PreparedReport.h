#pragma once

#include <QSizeF>

#include <memory>
#include <vector>

#include "framework/report/ReportOptions.h"
#include "framework/report/ReportView.h"

namespace qv {

// A page as it prints: the objects bound to their rows, placed in report units from the page's
// top-left corner.
struct TPreparedPage {
    double widthMm = 0;
    double heightMm = 0;
    std::vector<std::unique_ptr<TReportView>> objects;

    QSizeF sizeInUnits() const;
};

// What a preparation made; preview, printer and export paint it unchanged.
struct TPreparedReport {
    std::vector<TPreparedPage> pages;
    // The report's own, for its exports and mail.
    TReportOptions options;
    int tag = 0;
};

}  // namespace qv
