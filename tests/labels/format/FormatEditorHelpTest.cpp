/*
 * Tests the format editor's context help: the Help button and F1 on an ordinary box both open the
 * formats page, and F1 on a control inside a tab page opens that page's section. The fixture's
 * browser member keeps the pages asked for, which the test reads through lastPage and opened.
 */
#include "tests/labels/format/FormatEditorFixture.h"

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
    // Key clicks reach only an active window, so the test waits for activation before the keyboard
    // part.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&formats));
    auto *help = formats.findChild<QToolButton *>("btnHelp");
    ASSERT_NE(help, nullptr);
    help->click();
    EXPECT_EQ(browser.lastPage(), "label-formats.html");

    // Emptied so that the size check after F1 counts only the page F1 opened, exactly one.
    browser.opened.clear();
    // Any line edit on the form will do; value(0) yields null when there is none, which the next
    // assert catches.
    QWidget *editor = formats.findChildren<QLineEdit *>().value(0);
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_F1);
    EXPECT_EQ(browser.lastPage(), "label-formats.html");
    EXPECT_EQ(browser.opened.size(), 1);

    // A control on one of the pages opens that page's section.
    formats.ui->cxPageControl1->setCurrentWidget(formats.ui->cxTabSheet3);
    // The box sits on the tab page made current just above, so its F1 names that page's anchor
    // after the page file.
    formats.ui->edLeft->setFocus();
    QTest::keyClick(formats.ui->edLeft, Qt::Key_F1);
    EXPECT_EQ(browser.lastPage(), "label-formats.html#paper-and-labels");
}

}  // namespace
}  // namespace qv::test
