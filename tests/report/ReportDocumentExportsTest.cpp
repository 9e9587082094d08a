/*
 * Tests HtmlDocument, which turns a prepared report into HTML with one div of class "o" for each
 * memo, its style carrying the font, box and line height. Memos are placed straight into a
 * TPreparedReport without preparing a report, and the HTML is read back with regular expressions.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTextDocumentFragment>

#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportDocumentExports.h"

using namespace qv;

namespace {

TEST(HtmlExport, AMemosFontNameAndTextCannotBreakOutOfTheirPlaces)
{
    auto memo = std::make_unique<TMemoView>();
    // The export drops the quote and backslash from this name and writes the double quote as
    // &quot;, so the name cannot close its quoted family or the style attribute.
    memo->font().name = QStringLiteral("Bad'\\ Font\"");
    // Markup in a memo's text must come out as entities, not as tags.
    memo->setText(QStringLiteral("<b>&</b>"));
    TPreparedReport report;
    report.pages.push_back(TPreparedPage{50, 20, {}});
    report.pages[0].objects.push_back(std::move(memo));
    const QString html = QString::fromUtf8(HtmlDocument(report));
    EXPECT_TRUE(html.contains(QStringLiteral("font-family:'Bad Font&quot;',sans-serif;")))
        << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral(">&lt;b&gt;&amp;&lt;/b&gt;</div>")));
}

// Each memo's text is its lines as the page shows them, spaced by its font's line spacing, and
// the memo's box holds them; each font names the generic family of its kind.
TEST(HtmlExport, EachMemoHoldsItsLinesAsThePageShowsThem)
{
    const struct {
        QString font;
        QString text;
        double width;
        bool stretch;
        QString family;
    } cases[] = {
        {"Arial", "Fromage de chèvre affiné au lait cru bio, ÉpicerieFineDuTerroir", 110, true,
         "sans-serif"},
        {"Arial", "Three\nlines in a memo\nof one line", 300, false, "sans-serif"},
        {"Liberation Serif", "Prix au kilo : 12,95 € TTC (promo -20 %)", 90, true, "serif"},
        {"DejaVu Sans Mono", "CHV-2026-LCB-07 <&>", 60, true, "monospace"},
    };
    TPreparedReport report;
    report.pages.push_back(TPreparedPage{210, 297, {}});
    std::vector<const TMemoView *> memos;
    double top = 0;
    for (const auto &c : cases) {
        auto memo = std::make_unique<TMemoView>();
        memo->font().name = c.font;
        memo->setText(c.text);
        memo->setTop(top);
        memo->setWidth(c.width);
        memo->setHeight(16);
        if (c.stretch) {
            memo->setStretchMode(TStretchMode::ActualHeight);
            // Binding with stretching on lets the memo grow to its wrapped lines, and the next
            // memo's top is taken from the height that results.
            memo->bindData(0);
        }
        top += memo->height();
        memos.push_back(memo.get());
        report.pages[0].objects.push_back(std::move(memo));
    }
    const QString html = QString::fromUtf8(HtmlDocument(report));
    // Captures the style and the content of each memo's div, in document order.
    static const QRegularExpression div(
        QStringLiteral("<div class=\"o\" style=\"([^\"]*)\">(.*)</div>"));
    // Returns the first px value of the property in the style, or -1 when it is absent; "(^|;)"
    // keeps "height" from matching inside "line-height".
    const auto number = [](const QString &style, const char *property) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("(^|;)%1:([0-9.]+)px").arg(QLatin1String(property)))
                .match(style);
        return match.hasMatch() ? match.captured(2).toDouble() : -1;
    };
    auto found = div.globalMatch(html);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text.toStdString());
        ASSERT_TRUE(found.hasNext());
        const QRegularExpressionMatch match = found.next();
        const QString style = match.captured(1);
        QStringList lines = match.captured(2).split(QStringLiteral("<br>"));
        // Each line is turned back into plain text so that entities compare as the characters they
        // stand for.
        for (QString &line : lines) line = QTextDocumentFragment::fromHtml(line).toPlainText();
        EXPECT_EQ(lines, memos[i]->shownLines());
        EXPECT_EQ(lines.size() > 1, cases[i].stretch) << "a memo of one line shows its first";
        EXPECT_TRUE(style.contains(QStringLiteral("white-space:pre;")));
        EXPECT_TRUE(style.contains(
            QStringLiteral("font-family:'%1',%2;").arg(cases[i].font, cases[i].family)))
            << style.toStdString();
        const double lineHeight = number(style, "line-height");
        EXPECT_NEAR(lineHeight, memos[i]->font().lineSpacing(), 0.05);
        // The first value of padding, the top one, must be the memo's vertical gap.
        const double paddingTop = number(style, "padding");
        EXPECT_EQ(paddingTop, TMemoView::GapY);
        // The gap plus all the lines at the line height must fit in the div's height.
        EXPECT_LE(paddingTop + double(lines.size()) * lineHeight, number(style, "height"))
            << style.toStdString();
    }
}

}  // namespace
