#include <gtest/gtest.h>

#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportTextLayout.h"
#include "framework/report/ShapeView.h"

using namespace qv;

namespace {

std::unique_ptr<TReportView> Memo(double left, double top, const QString &text)
{
    auto memo = std::make_unique<TMemoView>();
    memo->setLeft(left);
    memo->setTop(top);
    memo->setWidth(50);
    memo->setHeight(20);
    memo->setText(text);
    return memo;
}

TEST(ReportTextLayout, MemosGoInRowsByTopAndColumnsByLeftEdgeAcrossPages)
{
    TPreparedReport report;
    report.pages.resize(2);
    for (TPreparedPage &page : report.pages) {
        page.widthMm = 100;
        page.heightMm = 50;
    }
    auto &first = report.pages[0].objects;
    first.push_back(Memo(100, 40, QStringLiteral("b")));
    first.push_back(Memo(10, 40.3, QStringLiteral("a")));  // the same row: less than a dot apart
    first.push_back(Memo(10, 10, QStringLiteral("top")));
    first.push_back(Memo(100, 10, QString()));        // no text: no cell
    first.push_back(std::make_unique<TShapeView>());  // not text: no cell
    auto &second = report.pages[1].objects;
    second.push_back(Memo(200, 10, QStringLiteral("far")));  // a column only this page has
    second.push_back(Memo(100.4, 30, QStringLiteral("one")));
    second.push_back(Memo(100, 30, QStringLiteral("two")));  // the same place shares the cell

    const TReportTextLayout layout = LayOutReportTexts(report);
    EXPECT_EQ(layout.columnLefts, (std::vector<double>{10, 100, 200}));
    ASSERT_EQ(layout.pages.size(), 2u);
    EXPECT_EQ(layout.pages[0], (std::vector<QStringList>{{"top", "", ""}, {"a", "b", ""}}));
    EXPECT_EQ(layout.pages[1], (std::vector<QStringList>{{"", "", "far"}, {"", "one two", ""}}));
    EXPECT_EQ(layout.rows().size(), 4u);
}

}  // namespace
