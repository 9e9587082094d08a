/*
 * Checks TLabelZoom against a FakePreviewer. Each case sets the previewer's mode and zoom, builds
 * the zoom object on it and runs one command. It then compares what sync() reports for the zoom
 * controls with what ProductSettings holds as the initial zoom percent and mode. The other two
 * tests cover store() on closing and restore() of stored percents outside the allowed range.
 * ProductSettings is global, so every case resets it first.
 */
#include "labels/LabelZoom.h"
#include "labels/ProductSettings.h"
#include "tests/labels/report/LabelFixture.h"

#include <functional>

namespace qv::test {
namespace {

// One row of the table: the previewer's state before, the command run, and the settings and
// controls expected after it.
struct ZoomCase {
    const char *name;
    TZoomMode startMode;
    double startZoom;  // what the preview shows, the fitted zoom in the two page modes
    std::function<void(TLabelZoom &)> command;
    int storedZoom;  // "Initial Label Zoom" afterwards
    // In these cases 0 goes with the default mode, 1 with a whole page and 2 with the page width.
    int storedMode;
    TZoomControls controls;
};

const auto ZoomIn = [](TLabelZoom &zoom) { zoom.zoomIn(); };
const auto ZoomOut = [](TLabelZoom &zoom) { zoom.zoomOut(); };
const auto WholePage = [](TLabelZoom &zoom) { zoom.wholePage(); };
const auto PageWidth = [](TLabelZoom &zoom) { zoom.pageWidth(); };
// Returns a command bound to the typed percent, so a case can name the value it types.
const auto Typed = [](int percent) {
    return [percent](TLabelZoom &zoom) { zoom.userZoom(percent); };
};
// Per the cases, a program zoom changes only what is shown: the stored percent stays 100 and a
// whole page stays a whole page.
const auto Program150 = [](TLabelZoom &zoom) { zoom.programZoom(150); };

// As the cases pair them, the first flag goes with Whole Page and the second with Page Width, each
// with an empty zoom text.
const TZoomControls WholePageShown{QString(), true, false};
const TZoomControls PageWidthShown{QString(), false, true};
const TZoomControls Shown(const char *text)
{
    return {QString::fromLatin1(text), false, false};
}

TEST(LabelZoom, EachCommandInEachModeKeepsTheSettingsAndControls)
{
    using M = TZoomMode;
    // Zooming steps 10 points from the percent shown, the fitted one in the page modes: 0.8 on a
    // whole page zooms in to 90, and 2.5 on the page width zooms out to 240. Every result stays
    // within 10 to 1000, so typed 0 becomes 10 and typed 5000 becomes 1000.
    const ZoomCase cases[] = {
        {"zoom in at 100", M::Default, 1.0, ZoomIn, 110, 0, Shown("110")},
        {"zoom out at 100", M::Default, 1.0, ZoomOut, 90, 0, Shown("90")},
        {"zoom in on a whole page", M::WholePage, 0.8, ZoomIn, 90, 0, Shown("90")},
        {"zoom out on the page width", M::PageWidth, 2.5, ZoomOut, 240, 0, Shown("240")},
        {"whole page", M::Default, 1.0, WholePage, 100, 1, WholePageShown},
        {"page width from whole page", M::WholePage, 0.8, PageWidth, 100, 2, PageWidthShown},
        {"typed 150 on a whole page", M::WholePage, 0.8, Typed(150), 150, 0, Shown("150")},
        {"typed 150 on the page width", M::PageWidth, 2.5, Typed(150), 150, 0, Shown("150")},
        {"program 150 at 100", M::Default, 1.0, Program150, 100, 0, Shown("150")},
        {"program 150 on a whole page", M::WholePage, 0.8, Program150, 100, 1, WholePageShown},
        {"zoom out at the floor", M::Default, 0.1, ZoomOut, 10, 0, Shown("10")},
        {"zoom in at the ceiling", M::Default, 10.0, ZoomIn, 1000, 0, Shown("1000")},
        {"typed 0", M::Default, 1.0, Typed(0), 10, 0, Shown("10")},
        {"typed 5000", M::Default, 1.0, Typed(5000), 1000, 0, Shown("1000")},
    };
    for (const ZoomCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh settings object, so no case sees the percent or mode the previous case stored.
        ProductSettings = TProductSettings();
        FakePreviewer preview;
        preview.mode = c.startMode;
        preview.zoomValue = c.startZoom;
        TLabelZoom zoom(preview);
        c.command(zoom);
        EXPECT_EQ(zoom.sync(), c.controls);
        EXPECT_EQ(ProductSettings.InitialLabelZoom, c.storedZoom);
        EXPECT_EQ(ProductSettings.InitialLabelZoomMode, c.storedMode);
    }
}

TEST(LabelZoom, ClosingKeepsThePercentOnlyInTheDefaultMode)
{
    // Zoom 1.3 is stored as 130 only in the default mode; the page modes store 100 together with
    // their mode number.
    for (const auto &[mode, storedZoom, storedMode] : {std::tuple{TZoomMode::Default, 130, 0},
                                                       {TZoomMode::PageWidth, 100, 2},
                                                       {TZoomMode::WholePage, 100, 1}}) {
        ProductSettings = TProductSettings();
        FakePreviewer preview;
        preview.mode = mode;
        preview.zoomValue = 1.3;
        TLabelZoom(preview).store();
        EXPECT_EQ(ProductSettings.InitialLabelZoom, storedZoom);
        EXPECT_EQ(ProductSettings.InitialLabelZoomMode, storedMode);
    }
}

TEST(LabelZoom, AStoredZoomOutOfBoundsIsClampedWhenRestored)
{
    // Stored percents are clamped to 10 to 1000 before being shown as a factor: -5 and 0 show 0.1,
    // 250 shows 2.5 and 99999 shows 10.0.
    for (const auto &[stored, shown] : {std::pair{-5, 0.1}, {0, 0.1}, {250, 2.5}, {99999, 10.0}}) {
        ProductSettings = TProductSettings();
        ProductSettings.InitialLabelZoom = stored;
        FakePreviewer preview;
        TLabelZoom(preview).restore();
        EXPECT_DOUBLE_EQ(preview.zoomValue, shown);
        EXPECT_EQ(preview.mode, TZoomMode::Default);
    }
    // A stored mode of 2 restores the page width, whatever percent is stored.
    ProductSettings.InitialLabelZoomMode = 2;
    FakePreviewer preview;
    TLabelZoom(preview).restore();
    EXPECT_EQ(preview.mode, TZoomMode::PageWidth);
}

}  // namespace
}  // namespace qv::test
