#pragma once

#include <QStringList>

#include <vector>

#include "framework/core/WorkProgress.h"

namespace qv {

struct TPreparedReport;

// The texts of a prepared report's memos laid out as a sheet, for the exports that keep text
// only: on each page a row for every top at which a memo starts, and across the whole report a
// column for every left edge at which one starts, so that a column of a list stays one column on
// every page. Memos without text, and every other object, are left out.
struct TReportTextLayout {
    // The columns' left edges in report units, from left to right.
    std::vector<double> columnLefts;
    // Each page's rows from top to bottom; every row has one text per column, empty where no
    // memo starts.
    std::vector<std::vector<QStringList>> pages;

    // The rows of every page, one page after the other.
    std::vector<QStringList> rows() const;
};

// Tells the progress of the pages read; when it says to stop, the layout is left unfinished.
TReportTextLayout LayOutReportTexts(const TPreparedReport &report,
                                    TWorkProgress &progress = UnwatchedWork());

}  // namespace qv
