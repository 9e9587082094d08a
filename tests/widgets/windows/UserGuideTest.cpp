/*
 * Tests how help contexts map to pages of the local user guide, and what F1, an unknown context
 * and a missing guide or browser do. The fixture's RecordingHelpBrowser records the pages asked
 * for instead of showing them, and message boxes go to the fixture's recorder.
 */
#include "tests/widgets/windows/WindowTest.h"

#include "framework/widgets/UserGuide.h"
#include "tests/support/RecordingHelpBrowser.h"

#include <QFile>
#include <QRegularExpression>

namespace qv::test {

namespace {

class UserGuide : public WindowTest {
protected:
    RecordingHelpBrowser browser;
};

// Every help context of the program's windows has its page, and an anchor it names is a heading
// of that page.
TEST_F(UserGuide, EveryWindowsHelpContextHasItsPage)
{
    struct Case {
        int context;
        QString page;
    };
    // Maps each context to a page file with an optional anchor. The URL's file name plus "#" and
    // its fragment must equal the expected text.
    const Case cases[] = {
        {10, "main-window.html"},
        {1001, "index.html"},
        {1002, "getting-started.html"},
        {1040, "software-preferences.html"},
        {1100, "main-window.html#label-information"},
        {1200, "main-window.html#field-details"},
        {1300, "main-window.html#typing-the-items-information"},
        {7200, "device-preferences.html"},
        {9000, "label-formats.html"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.context);
        const QUrl url = HelpContextUrl(c.context);
        ASSERT_TRUE(url.isLocalFile());
        // Rebuilds the "page#anchor" form from the URL, so one string checks both parts.
        EXPECT_EQ(url.fileName() + (url.hasFragment() ? "#" + url.fragment() : QString()), c.page);
        QFile page(url.toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains("<title>")) << "a whole HTML page";
        if (url.hasFragment()) {
            // The anchor must be the id of a heading from h2 to h6 on that page, not just text
            // somewhere in it.
            EXPECT_TRUE(html.contains(QRegularExpression("<h[2-6] id=\"" + url.fragment() + "\"")));
        }
    }
}

TEST_F(UserGuide, F1OpensThePageOfTheFocusedControlOrElseOfTheWindow)
{
    TSampleForm *form = newForm();
    // The window's context applies to controls that have none of their own, while the price edit
    // overrides it.
    form->setProperty("HelpContext", 9000);
    form->ui.edPrice->setProperty("HelpContext", 1200);
    activate(form);

    form->ui.edName->setFocus();
    QTest::keyClick(form->ui.edName, Qt::Key_F1);
    EXPECT_EQ(browser.lastPage(), "label-formats.html");
    form->ui.edPrice->setFocus();
    QTest::keyClick(form->ui.edPrice, Qt::Key_F1);
    EXPECT_EQ(browser.lastPage(), "main-window.html#field-details");
    EXPECT_EQ(browser.opened.size(), 2);

    // Once the window's context is cleared, F1 on a control without its own opens nothing, so the
    // count stays at two.
    form->setProperty("HelpContext", QVariant());
    form->ui.edName->setFocus();
    QTest::keyClick(form->ui.edName, Qt::Key_F1);
    EXPECT_EQ(browser.opened.size(), 2) << "a window without a help context opens nothing";
}

TEST_F(UserGuide, AnUnknownContextOpensTheContents)
{
    // A context with no page of its own falls back to the contents page, with no box.
    ShowHelpContext(4242);
    EXPECT_EQ(browser.lastPage(), "index.html");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(UserGuide, AMissingGuideOrBrowserIsTold)
{
    // A browser that fails to open gives one box. A missing guide folder gives another and opens
    // nothing, so only the first attempt is counted as opened.
    browser.opens = false;
    ShowHelpContext(10);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "The user guide cannot be opened in the browser.");

    SetUserGuideFolder(data.path("no-guide"));
    ShowHelpContext(10);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].heading, "The user guide is not installed.");
    EXPECT_EQ(browser.opened.size(), 1);
}

}  // namespace

}  // namespace qv::test
