#include <gtest/gtest.h>

#include "framework/widgets/windows/FormPrinting.h"

using qv::FitImageToPage;

TEST(FormPrinting, TheImageFillsThePageWidthOrItsHeightKeepingItsShape)
{
    struct Case {
        QSize image, page, printed;
    } cases[] = {
        {{800, 600}, {2000, 3000}, {2000, 1500}},   // wide window, portrait page: full width
        {{300, 900}, {2000, 3000}, {1000, 3000}},   // tall narrow window: full height
        {{300, 900}, {3000, 2000}, {667, 2000}},    // the same on a landscape page
        {{1200, 800}, {3000, 2000}, {3000, 2000}},  // same shape as the page
        {{0, 600}, {2000, 3000}, {}},               // nothing to print
    };
    for (const Case &c : cases)
        EXPECT_EQ(FitImageToPage(c.image, c.page), c.printed)
            << c.image.width() << "x" << c.image.height();
}
