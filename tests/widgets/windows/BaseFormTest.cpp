/*
 * Checks the shared window base through a sample form that the WindowTest fixture builds: the
 * creation hooks and the trace line each stage writes, how negative tags make a window plain,
 * label colours, how Enter moves focus, refused closes and deferred deletion, exceptions thrown by
 * application messages, and modal results. Each test makes its window with newForm or CreateForm,
 * then reads back state the fixture records, such as TraceText and the recorded message boxes.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/core/Translation.h"
#include "framework/widgets/base/Tag.h"
#include "framework/widgets/grid/TGridView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>

#include <stdexcept>

namespace qv::test {

namespace {

using BaseForm = WindowTest;

TEST_F(BaseForm, CreationRunsTheHooksInOrderAndTracesEachStep)
{
    TSampleForm *form = newForm();
    // Only the before-create hook has run at this point, so the list holds a single entry; the
    // show hooks come later.
    EXPECT_EQ(form->hooks, QStringList{"ProcessBeforeCreate"});
    EXPECT_EQ(TraceText, "frmSample Created");
    EXPECT_EQ(form->baseFormName(), "frmSample");
    EXPECT_EQ(form->designWidth(), 420);

    // Showing replaces the trace text with the displayed line and marks the form as loaded.
    form->show();
    EXPECT_EQ(TraceText, "frmSample Displayed");
    EXPECT_TRUE(form->isLoaded());
    form->hide();
    // Clearing the trace before the second show lets the next check prove that a re-show writes
    // nothing.
    TraceText.clear();
    form->show();
    EXPECT_EQ(form->hooks.count("FormShow"), 1) << "a second show runs no show handling";
    EXPECT_TRUE(TraceText.isEmpty());
}

TEST_F(BaseForm, NegativeTagsCarryTheWindowFlags)
{
    struct Case {
        int tag;
        bool plain;
        QString baseName;
        QString labelColor;  // the "Text" colour reaches labels only on windows that are not plain
    };
    const QString textColor = QColor(0x15, 0x42, 0x8B).name();  // BGR 9126421
    // Tags -3 and -1 make plain windows with an empty base name, so their trace is just "
    // Created"; tags -2 and 5 keep the name and the text colour.
    const Case cases[] = {
        {-3, true, "", ""},
        {-2, false, "frmSample", textColor},
        {-1, true, "", ""},
        {5, false, "frmSample", textColor},
    };
    for (const Case &c : cases) {
        TSampleForm *form = newForm(c.tag);
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(form->isPlain(), c.plain);
        EXPECT_EQ(form->baseFormName(), c.baseName);
        EXPECT_EQ(TraceText, c.baseName + " Created");
        // Plain windows are skipped because the text colour reaches labels only on windows that
        // are not plain.
        if (!c.labelColor.isEmpty()) {
            EXPECT_EQ(form->ui.lbName->palette().color(QPalette::WindowText).name(), c.labelColor);
        }
        // Each form is deleted before the next case, so the trace and the widget lookups concern
        // one window at a time.
        delete form;
    }
}

TEST_F(BaseForm, LabelsTaggedMinusOneKeepTheirColour)
{
    TSampleForm *form = newForm();
    SetTag(form->ui.lbPrice, OwnColourLabelTag);
    const QColor own = form->ui.lbPrice->palette().color(QPalette::WindowText);
    // The colour is given in BGR order, so 0x0000FF reaches the untagged labels as red while the
    // tagged label keeps the colour read before.
    form->applyFormColors(-1, 0x0000FF);
    EXPECT_EQ(form->ui.lbName->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(form->ui.lbPrice->palette().color(QPalette::WindowText), own);
}

TEST_F(BaseForm, EnterMovesOnButNeverTakesEnterFromButtonsMemosOrGridEditors)
{
    TSampleForm *form = newForm();
    activate(form);
    int okClicks = 0;
    QObject::connect(form->ui.btnOk, &QPushButton::clicked, [&okClicks] { ++okClicks; });

    form->ui.edName->setFocus();
    QTest::keyClick(form->ui.edName, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->ui.edPrice) << "Enter moves to the next field";

    form->ui.memNotes->setFocus();
    QTest::keyClick(form->ui.memNotes, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->ui.memNotes);
    EXPECT_EQ(form->ui.memNotes->toPlainText(), "\n") << "a memo keeps its Enter";

    form->ui.btnOk->setFocus();
    QTest::keyClick(form->ui.btnOk, Qt::Key_Return);
    EXPECT_EQ(okClicks, 1) << "a focused button is pressed";

    QStandardItemModel model(2, 2);
    form->ui.grdItems->setModel(&model);
    form->ui.grdItems->setFocus();
    form->ui.grdItems->edit(model.index(0, 0));
    QWidget *cellEditor = QApplication::focusWidget();
    // The cell editor must hold the focus and not the grid itself; otherwise the Enter below would
    // reach the grid and prove nothing about the editor.
    ASSERT_NE(cellEditor, form->ui.grdItems);
    QTest::keyClick(cellEditor, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), form->ui.edName);
    EXPECT_TRUE(form->ui.grdItems->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == form->ui.grdItems)
        << "the grid keeps Enter for its cell editor";
    // The model is detached before it goes out of scope, so the grid does not keep a model that no
    // longer exists.
    form->ui.grdItems->setModel(nullptr);

    // Once a default button is set, Enter in a line edit presses that button and focus stays where
    // it was.
    form->ui.btnOk->setDefault(true);
    form->ui.edName->setFocus();
    QTest::keyClick(form->ui.edName, Qt::Key_Return);
    EXPECT_EQ(okClicks, 2) << "the default button answers Enter";
    EXPECT_EQ(QApplication::focusWidget(), form->ui.edName);
}

TEST_F(BaseForm, ClosingFreesTheWindowUnlessItRefuses)
{
    // QPointer turns null when the form is deleted, which lets the test see the deferred deletion.
    QPointer<TSampleForm> form = newForm();
    form->show();
    form->setFormCanClose(false);
    // While the form refuses, close() returns false and the window stays visible, yet it reports
    // that it is closing.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->isClosing());

    form->setFormCanClose(true);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(TraceText, "frmSample Closed 2");
    // The form is freed through a posted DeferredDelete event, so those events must be flushed
    // before the pointer turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

// A window whose handler throws.
class TFailingForm : public TsBaseChildForm {
public:
    TFailingForm() { setObjectName("frmFailing"); }

protected:
    // Throws only for scanner data messages; every other message goes on to the base handler.
    void appMessage(TAppMessage &message) override
    {
        if (message.number() == WM_SCANNERDATA)
            throw std::runtime_error("Scanner went away");
        TsBaseChildForm::appMessage(message);
    }
};

TEST_F(BaseForm, AnExceptionInAHandlerIsShownAfterItsEventAndLeavesTheMessageInTheTrace)
{
    auto *form = CreateForm<TFailingForm>();
    TraceText = "frmFailing Displayed";
    SendAppMessage(form, WM_SCANNERDATA);
    // Never from inside the event that threw: its own loop could run the event again.
    EXPECT_TRUE(boxes.boxes.empty());
    // The error box is queued after the failing event, so it appears only once events are
    // processed.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Error);
    EXPECT_EQ(boxes.boxes[0].message, "Scanner went away");
    // The earlier trace text is kept, with the failing message appended in parentheses.
    EXPECT_EQ(TraceText, "frmFailing Displayed (Msg: $700)");
}

TEST_F(BaseForm, ModalWindowsAnswerWithTheirModalResult)
{
    TSampleForm *form = newForm();
    QObject::connect(form->ui.btnOk, &QPushButton::clicked, form,
                     [form] { form->setModalResult(1); });
    // The click is queued with a zero timer, so it runs inside the event loop of showModal, which
    // then returns the result that the click handler set.
    QTimer::singleShot(0, form->ui.btnOk, &QPushButton::click);
    EXPECT_EQ(form->showModal(), 1);
    EXPECT_FALSE(form->isVisible());
}

}  // namespace

}  // namespace qv::test
