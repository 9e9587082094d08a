/*
 * Checks how private messages posted or sent to a sample window are handled. A posted message
 * waits in the event queue until `sendPostedEvents` delivers it, while `SendAppMessage` is handled
 * at once and returns the handler's result. Each test reads what arrived from the recording
 * message boxes, the window's `hooks` and `messages` lists, the `TraceText` and `ConfirmAnswer`
 * globals, or the window's own widgets.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/db/MemTable.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/grid/TGridView.h"

#include <QLineEdit>

namespace qv::test {

namespace {

using AppMessages = WindowTest;

TEST_F(AppMessages, QueuedMessagesEachShowTheirOwnTexts)
{
    TSampleForm *form = newForm();
    PostAppMessage(form, WM_SHOWERROR, "Timer Event", "first failure");
    PostAppMessage(form, WM_SHOWINFO, "Filter", "second text");
    // Nothing has been shown yet; delivering the queue runs both posts in the order they were
    // posted, which the two indexed boxes below rely on.
    QCoreApplication::sendPostedEvents(form);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Error);
    EXPECT_EQ(boxes.boxes[0].heading, "Timer Event");
    EXPECT_EQ(boxes.boxes[0].message, "first failure");
    EXPECT_EQ(boxes.boxes[1].type, TMsgDlgType::Information);
    EXPECT_EQ(boxes.boxes[1].message, "second text");
}

TEST_F(AppMessages, AConfirmationAnswersTheSender)
{
    TSampleForm *form = newForm();
    // Both answers are tried, so a result that is always the same would fail; each must come back
    // as the send's return value and in `ConfirmAnswer`.
    for (const int answer : {mrYes, mrNo}) {
        boxes.confirmAnswer = answer;
        EXPECT_EQ(SendAppMessage(form, WM_SHOWCONFIRM, "Delete", "Delete this item?"), answer);
        EXPECT_EQ(ConfirmAnswer, answer);
    }
}

TEST_F(AppMessages, ADescendantsMessageReachesItsHandlerWithTheTraceExtended)
{
    TSampleForm *form = newForm();
    form->show();
    QStringList seen;
    // The handler copies what it sees while the message is handled, since `TraceText` is checked
    // again once handling is done.
    form->onScannerData = [&seen](TAppMessage &message) {
        seen << message.messageText() << TraceText;
    };
    PostAppMessage(form, WM_SCANNERDATA, "4006381333931", QString());
    QCoreApplication::sendPostedEvents(form);
    // While its handler runs, the trace carries a suffix for the message; afterwards only the
    // window's own trace text is left.
    EXPECT_EQ(seen, (QStringList{"4006381333931", "frmSample Displayed (Msg: $700)"}));
    EXPECT_EQ(TraceText, "frmSample Displayed");
}

TEST_F(AppMessages, RefreshDataRunsOnlyOnAShownWindowThatIsNotUpdating)
{
    TSampleForm *form = newForm();
    // A refresh sent before the window is shown must not reach `updateScreenDetails`.
    SendAppMessage(form, WM_REFRESHDATA);
    EXPECT_FALSE(form->hooks.contains("UpdateScreenDetails")) << "not shown yet";
    form->show();
    // Between `WM_FORMUPDATING` and `WM_FORMUPDATED` the window counts as updating, so the refresh
    // in between is dropped.
    SendAppMessage(form, WM_FORMUPDATING);
    SendAppMessage(form, WM_REFRESHDATA);
    EXPECT_FALSE(form->hooks.contains("UpdateScreenDetails")) << "updating";
    SendAppMessage(form, WM_FORMUPDATED);
    SendAppMessage(form, WM_REFRESHDATA);
    EXPECT_EQ(form->hooks.count("UpdateScreenDetails"), 1);
    EXPECT_FALSE(form->isUpdating());
}

TEST_F(AppMessages, StatusMessagesFillTheWindowsOwnStatusBar)
{
    // The grid and its status bar are set up in `beforeCreate`, so they exist once `create()`
    // returns and the status messages have a bar to fill.
    TSampleForm *form = newForm(0, [](TSampleForm &f) {
        TsBaseForm::TGridSetup setup;
        setup.mainView = f.ui.grdItems;
        setup.createStatusBar = true;
        f.setFormGridViews(setup);
    });
    ASSERT_NE(form->statusBar(), nullptr);
    SendAppMessage(form, WM_SEARCHSTATUS, "Search: 40", QString());
    SendAppMessage(form, WM_FILTERSTATUS, "Filtered", QString());
    EXPECT_EQ(form->statusBar()->panelText(0), "Search: 40");
    // The search text goes to panel 0 and the filter text to panel 2, so the two messages do not
    // overwrite each other.
    EXPECT_EQ(form->statusBar()->panelText(2), "Filtered");
}

TEST_F(AppMessages, SetCaretPlacesTheCursorInTheFocusedEditor)
{
    TSampleForm *form = newForm();
    // The window must be active for `setFocus` to make the editor the focused widget that
    // `WM_SETCARET` acts on.
    activate(form);
    form->ui.edName->setText("Apples");
    form->ui.edName->setFocus();
    form->ui.edName->selectAll();
    SendAppMessage(form, WM_SETCARET, 0x00010003);
    EXPECT_EQ(form->ui.edName->cursorPosition(), 3);
    EXPECT_FALSE(form->ui.edName->hasSelectedText());
}

}  // namespace

}  // namespace qv::test
