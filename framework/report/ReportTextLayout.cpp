#include "framework/report/ReportTextLayout.h"

#include <cmath>
#include <map>

#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"

namespace qv {

namespace {

// Positions closer than a dot of the screen count as the same edge.
long long EdgeKey(double position)
{
    return std::llround(position);
}

std::vector<const TMemoView *> MemosWithText(const TPreparedPage &page)
{
    std::vector<const TMemoView *> memos;
    for (const auto &object : page.objects)
        if (const auto *memo = dynamic_cast<const TMemoView *>(object.get()))
            if (memo->visible() && !memo->text().isEmpty())
                memos.push_back(memo);
    return memos;
}

}  // namespace

std::vector<QStringList> TReportTextLayout::rows() const
{
    std::vector<QStringList> all;
    for (const std::vector<QStringList> &page : pages)
        all.insert(all.end(), page.begin(), page.end());
    return all;
}

TReportTextLayout LayOutReportTexts(const TPreparedReport &report, TWorkProgress &progress)
{
    // Each page is read twice, for the columns and then for the rows: two readings make a page.
    const qsizetype pages = qsizetype(report.pages.size());
    qsizetype readings = 0;
    const auto goOn = [&] {
        return progress.advance(TWorkProgress::TStep::Pages, readings++ / 2, pages);
    };
    std::map<long long, int> columnOfLeft;
    for (const TPreparedPage &page : report.pages) {
        if (!goOn())
            return {};
        for (const TMemoView *memo : MemosWithText(page))
            columnOfLeft.emplace(EdgeKey(memo->left()), 0);
    }
    TReportTextLayout layout;
    for (auto &[left, column] : columnOfLeft) {
        column = int(layout.columnLefts.size());
        layout.columnLefts.push_back(double(left));
    }
    const qsizetype columns = qsizetype(layout.columnLefts.size());
    for (const TPreparedPage &page : report.pages) {
        if (!goOn())
            return {};
        // Each top's row, keyed by the top: a map keeps them in order down the page.
        std::map<long long, QStringList> rows;
        for (const TMemoView *memo : MemosWithText(page)) {
            QStringList &row = rows[EdgeKey(memo->top())];
            if (row.isEmpty())
                row.resize(columns);
            QString &cell = row[columnOfLeft[EdgeKey(memo->left())]];
            // Two memos starting at the same place share their cell.
            cell = cell.isEmpty() ? memo->text() : cell + u' ' + memo->text();
        }
        std::vector<QStringList> &pageRows = layout.pages.emplace_back();
        for (auto &[top, row] : rows) pageRows.push_back(std::move(row));
    }
    return layout;
}

}  // namespace qv
