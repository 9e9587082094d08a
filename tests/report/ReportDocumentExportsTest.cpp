#include <gtest/gtest.h>

#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportDocumentExports.h"

using namespace qv;

namespace {

TEST(HtmlExport, AMemosFontNameAndTextCannotBreakOutOfTheirPlaces)
{
    auto memo = std::make_unique<TMemoView>();
    memo->font().name = QStringLiteral("Bad'\\ Font\"");
    memo->setText(QStringLiteral("<b>&</b>"));
    TPreparedReport report;
    report.pages.push_back(TPreparedPage{50, 20, {}});
    report.pages[0].objects.push_back(std::move(memo));
    const QString html = QString::fromUtf8(HtmlDocument(report));
    EXPECT_TRUE(html.contains(QStringLiteral("font-family:'Bad Font&quot;';"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(">&lt;b&gt;&amp;&lt;/b&gt;</div>")));
}

}  // namespace
