/*
 * Checks that the label format editor opens the same help page, label-formats.html, from its help
 * button and from F1 pressed in one of its line edits. The fixture's RecordingHelpBrowser keeps
 * the pages asked for, and the test reads them back.
 */
#include "tests/labels_format/FormatEditorFixture.h"

#include "tests/support/RecordingHelpBrowser.h"

#include <QLineEdit>
#include <QTest>
#include <QToolButton>

namespace qv::test {
namespace {

class FormatEditorHelp : public FormatEditorFixture {
protected:
    RecordingHelpBrowser browser;
};

TEST_F(FormatEditorHelp, TheHelpButtonAndF1OpenTheFormatsPage)
{
    TfrmLabelFormat &formats = openEditor();
    formats.activateWindow();
    // Keys only reach a window that is active, so the F1 part waits for that first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&formats));
    auto *help = formats.findChild<QToolButton *>("btnHelp");
    ASSERT_NE(help, nullptr);
    help->click();
    EXPECT_EQ(browser.lastPage(), "label-formats.html");

    // The recorded pages are cleared so that the count below shows F1 opened exactly one page.
    browser.opened.clear();
    QWidget *editor = formats.findChildren<QLineEdit *>().value(0);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_F1);
    EXPECT_EQ(browser.lastPage(), "label-formats.html");
    EXPECT_EQ(browser.opened.size(), 1);
}

}  // namespace
}  // namespace qv::test
