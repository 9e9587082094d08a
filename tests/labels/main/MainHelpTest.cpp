/*
 * Checks that the main window's two help buttons and the F1 key open the guide at the page for
 * what was clicked or focused. The test clicks each button, then focuses one control per case and
 * presses F1. The browser member records every page the window asks for. No message box may show
 * along the way.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "tests/support/RecordingHelpBrowser.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace qv::test {
namespace {

class MainHelp : public MainWindowFixture {
protected:
    // Lives as long as each test; lastPage gives the latest page asked for, and opened holds all
    // of them.
    RecordingHelpBrowser browser;
};

TEST_F(MainHelp, TheHelpButtonsAndF1OpenTheGuideAtTheirPages)
{
    TfrmMain &main = openWindow();
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // Both buttons are checked before either is clicked, so a missing one fails with its name
    // instead of crashing on the click.
    for (const char *button : {"btnRibbonHelp", "btnHelp"})
        ASSERT_NE(main.findChild<QToolButton *>(button), nullptr) << button;
    main.findChild<QToolButton *>("btnRibbonHelp")->click();
    EXPECT_EQ(browser.lastPage(), "index.html");
    main.findChild<QToolButton *>("btnHelp")->click();
    EXPECT_EQ(browser.lastPage(), "getting-started.html");

    struct Case {
        const char *control;
        QString page;
    };
    const Case cases[] = {
        {"edStyle", "main-window.html#typing-the-items-information"},
        {"edDescription", "main-window.html#typing-the-items-information"},
        {"btnWeight2", "main-window.html#label-information"},
        {"edField7", "main-window.html#field-details"},
        {"edFieldBarcode", "main-window.html#field-details"},
        {"edNoofLabels", "main-window.html"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        auto *control = main.findChild<QWidget *>(c.control);
        ASSERT_NE(control, nullptr);
        // Shown and made focusable whatever state the window left it in, so that setFocus takes
        // and the key press reaches this very control.
        control->setVisible(true);
        control->setFocusPolicy(Qt::StrongFocus);
        control->setFocus();
        // Emptied before each key press, so the size check below proves that one F1 opened exactly
        // one page.
        browser.opened.clear();
        QTest::keyClick(control, Qt::Key_F1);
        EXPECT_EQ(browser.lastPage(), c.page);
        EXPECT_EQ(browser.opened.size(), 1);
    }
    // boxes records the fixture's message boxes; the help path must show none.
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace qv::test
