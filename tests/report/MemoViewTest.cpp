#include <gtest/gtest.h>

#include <QFont>
#include <QImage>

#include <vector>

#include "framework/report/MemoView.h"

using namespace qv;

namespace {

std::unique_ptr<TMemoView> FitMemo(const QString &text, double width, int size)
{
    auto memo = std::make_unique<TMemoView>();
    memo->setText(text);
    memo->setWidth(width);
    memo->font().name = QStringLiteral("Liberation Sans");
    memo->font().size = size;
    memo->setShrinkToFit(true);
    return memo;
}

TEST(MemoView, ShrinkToFitLowersTheSizeUntilTheTextFits)
{
    const QString text = QStringLiteral("Organic whole milk 1 l");
    const double wide = FitMemo(text, 0, 20)->calcWidth();
    const struct {
        double width;
        bool shrinks;
    } cases[] = {{wide + 1, false}, {wide + 0.5, true}, {wide / 2, true}, {wide / 5, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const auto memo = FitMemo(text, c.width, 20);
        memo->bindData(0);
        const int size = memo->font().size;
        EXPECT_EQ(size < 20, c.shrinks);
        EXPECT_LE(memo->calcWidth() + 1, c.width);
        if (c.shrinks) {
            EXPECT_GT(FitMemo(text, c.width, size + 1)->calcWidth() + 1, c.width);
        }
    }
}

TEST(MemoView, ShrinkToFitStopsAtOnePoint)
{
    for (const double width : {0.0, -10.0, 3.0}) {
        const auto memo = FitMemo(QStringLiteral("Cannot fit"), width, 12);
        memo->bindData(0);
        EXPECT_EQ(memo->font().size, 1);
    }
}

TEST(MemoView, TextIsMeasuredExactlyAsItIsPainted)
{
    const QString text = QStringLiteral("Organic whole milk 1 l, 4711");
    for (const int dpi : {96, 203, 300, 1200}) {
        QImage device(1, 1, QImage::Format_ARGB32);
        device.setDotsPerMeterX(qRound(dpi / 0.0254));
        device.setDotsPerMeterY(qRound(dpi / 0.0254));
        for (const int size : {6, 8, 11, 24}) {
            TReportFont font;
            font.name = QStringLiteral("Liberation Sans");
            font.size = size;
            SCOPED_TRACE(QStringLiteral("%1 dpi, %2 pt").arg(dpi).arg(size).toStdString());
            EXPECT_NEAR(QFontMetricsF(font.paintFont(device), &device).horizontalAdvance(text),
                        font.textWidth(text), 1e-6);
        }
    }
}

// Fonts are kept once resolved; a font told apart only by one property, or more fonts in turn
// than are kept, must still measure and paint as a font made afresh.
TEST(MemoView, EachFontMeasuresAsItselfWhateverWasMeasuredBefore)
{
    std::vector<TReportFont> fonts;
    for (int size = 5; size <= 26; ++size) {
        TReportFont font;
        font.name = QStringLiteral("Liberation Sans");
        font.size = size;
        fonts.push_back(font);
        font.bold = true;
        fonts.push_back(font);
        font.name = QStringLiteral("Liberation Serif");
        fonts.push_back(font);
    }
    QImage device(1, 1, QImage::Format_ARGB32);
    const QString text = QStringLiteral("Organic whole milk 1 l");
    for (int round = 0; round < 2; ++round) {
        for (const TReportFont &font : fonts) {
            SCOPED_TRACE(QStringLiteral("%1 %2 pt%3")
                             .arg(font.name)
                             .arg(font.size)
                             .arg(font.bold ? " bold" : "")
                             .toStdString());
            QFont fresh(font.name);
            fresh.setPointSizeF(font.size);
            fresh.setBold(font.bold);
            const QFont painted = font.paintFont(device);
            EXPECT_EQ(painted.family(), fresh.family());
            EXPECT_EQ(painted.bold(), font.bold);
            EXPECT_DOUBLE_EQ(painted.pointSizeF(), font.size * 96.0 / device.logicalDpiY());
            EXPECT_NEAR(QFontMetricsF(painted, &device).horizontalAdvance(text),
                        font.textWidth(text), 1e-6);
        }
    }
}

// Lines break at blanks, a word too long for the width between its characters; every line fits
// the width, and the lines hold the whole text.
TEST(MemoView, WrappedLinesFitTheWidthAndHoldTheWholeText)
{
    const struct {
        QString text;
        double width;
        QStringList lines;  // empty: only the rules above are checked
    } cases[] = {
        {"Fromage de chèvre", 300, {"Fromage de chèvre"}},
        {"one two\nthree", 300, {"one two", "three"}},
        {"  indented", 300, {"  indented"}},
        {"Fromage    affiné", 60, {"Fromage", "affiné"}},
        {"CHV2026LCB07ABC", 60, {}},
        {"Prix au kilo : 12,95 € TTC (promo -20 %)", 110, {}},
        {"ÉpicerieFineDuTerroirSavoyardAuLaitCruBo et la suite", 110, {}},
        {"\n", 60, {"", ""}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TMemoView memo;
        memo.setText(c.text);
        memo.setWidth(c.width);
        const QStringList lines = memo.printedLines();
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(lines, c.lines);
        }
        QString joined;
        for (const QString &line : lines) {
            EXPECT_LE(memo.font().printedWidth(line), c.width - 2 * TMemoView::GapX)
                << line.toStdString();
            joined += line;
        }
        EXPECT_EQ(joined.remove(u' ').remove(u'\n'), QString(c.text).remove(u' ').remove(u'\n'));
    }
    TMemoView code;
    code.setText(QStringLiteral("CHV2026LCB07ABC"));
    code.setWidth(60);
    EXPECT_GT(code.printedLines().size(), 1) << "a word longer than the width is broken";
}

// A memo shows the lines whose baseline lies within it; one stretched to its text shows them all.
TEST(MemoView, AMemoShowsTheLinesItsHeightHolds)
{
    TMemoView memo;
    memo.setText(QStringLiteral("first line\nsecond line\nthird line"));
    memo.setWidth(300);
    const double lineSpacing = memo.font().metrics().lineSpacing();
    const struct {
        double height;
        qsizetype shown;
    } cases[] = {{0, 1}, {16, 1}, {16 + lineSpacing, 2}, {memo.calcHeight(), 3}, {500, 3}};
    for (const auto &c : cases) {
        memo.setHeight(c.height);
        EXPECT_EQ(memo.shownLines(), memo.printedLines().mid(0, c.shown)) << c.height;
    }
    memo.setHeight(16);
    memo.setStretchMode(TStretchMode::ActualHeight);
    memo.bindData(0);
    EXPECT_EQ(memo.shownLines().size(), 3);
}

TEST(MemoView, CharacterHeightIsTheSizeInWholePixels)
{
    const struct {
        int size;
        int height;
    } cases[] = {{8, -11}, {9, -12}, {10, -13}, {12, -16}, {0, -1}};
    for (const auto &c : cases) {
        TReportFont font;
        font.size = c.size;
        EXPECT_EQ(font.height(), c.height) << c.size;
    }
}

}  // namespace
