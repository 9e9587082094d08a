#include <gtest/gtest.h>

#include <QFont>

#include "framework/report/TextMeasure.h"

using namespace qv;

namespace {

class TextMeasure : public ::testing::Test {
protected:
    static QFont font(int pointSize)
    {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(pointSize);
        return font;
    }
};

TEST_F(TextMeasure, GetTextWidthGrowsWithTextAndSize)
{
    const QFont normal = font(10);
    EXPECT_EQ(GetTextWidth("", normal), 0);
    EXPECT_GT(GetTextWidth("WWW", normal), GetTextWidth("W", normal));
    EXPECT_GT(GetTextWidth("WWW", normal), GetTextWidth("iii", normal));
    EXPECT_GT(GetTextWidth("Label", font(20)), GetTextWidth("Label", normal));
}

TEST_F(TextMeasure, GetWidestWordWidthFindsTheWidestWordAnywhere)
{
    const QFont normal = font(10);
    const int widest = GetTextWidth("WWWWWW", normal);
    for (const QString text : {"WWWWWW ab  cd", "ab  WWWWWW cd", "ab cd  WWWWWW", "  WWWWWW  "})
        EXPECT_EQ(GetWidestWordWidth(text, normal), widest) << text.toStdString();
    EXPECT_EQ(GetWidestWordWidth("", normal), 0);
    EXPECT_EQ(GetWidestWordWidth("   ", normal), 0);
}

TEST_F(TextMeasure, FitFontSizeLowersTheSizeUntilTheTextFits)
{
    const QString text = QStringLiteral("Organic whole milk 1 l");
    const QFont large = font(24);
    const int wide = GetTextWidth(text, large);

    EXPECT_EQ(FitFontSize(text, wide * 2, large), 24);

    const int half = FitFontSize(text, wide / 2, large);
    EXPECT_LT(half, 24);
    EXPECT_GT(half, 1);
    EXPECT_LE(GetTextWidth(text, font(half)), 0.9 * (wide / 2));
    EXPECT_GT(GetTextWidth(text, font(half + 1)), 0.9 * (wide / 2));
    EXPECT_EQ(large.pointSize(), 24);
}

TEST_F(TextMeasure, FitFontSizeStopsAtOnePoint)
{
    EXPECT_EQ(FitFontSize("Too wide for anything", 0, font(12)), 1);
    EXPECT_EQ(FitFontSize("Too wide for anything", -5, font(12)), 1);
}

TEST_F(TextMeasure, FitFontSizeStartsAPixelSizedFontFromItsPointSize)
{
    QFont pixels(QStringLiteral("Liberation Sans"));
    pixels.setPixelSize(32);
    const int size = FitFontSize("Label", 100000, pixels);
    EXPECT_GT(size, 1);
    EXPECT_EQ(pixels.pixelSize(), 32);
}

}  // namespace
