/*
 * Checks the editors of the sample window that check a typed value when the focus leaves them. An
 * amount outside its bounds is replaced by a bound, a refused date falls back to the text it had
 * before, and each refusal shows one error box. The fixture creates and activates a fresh window
 * for each test, so the focus changes that trigger the checks really happen. Further tests cover
 * committing without leaving, a window deleted while text is typed, and the date stamp key.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/core/DateTime.h"
#include "framework/core/NumberRoutines.h"
#include "framework/widgets/controls/TsCurrencyEdit.h"
#include "framework/widgets/controls/TsDateEdit.h"

namespace qv::test {

namespace {

class EditorValidation : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The window is shown and active before any test runs, so a `setFocus` call really moves
        // the keyboard focus.
        form = newForm();
        activate(form);
    }

    // Types the text into the editor and leaves it for the next field.
    void typeAndLeave(QLineEdit *editor, const QString &text)
    {
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        // Moving the focus to the name editor is what makes the edited field run its check.
        form->ui.edName->setFocus();
    }

    TSampleForm *form = nullptr;
};

TEST_F(EditorValidation, AnAmountOutOfBoundsIsSetToABoundWithOneErrorBox)
{
    struct Case {
        double min;
        double max;
        QString typed;
        double expected;
        bool error;
    };
    const Case cases[] = {
        {1, 100, "150", 100, true},
        {1, 100, "0.5", 1, true},  // 0 is out of bounds too: the minimum
        {-10, 50, "-20", 0, true},
        {1, 100, "42", 42, false},
    };
    TsCurrencyEdit *price = form->ui.edPrice;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Boxes are cleared for each case, so the count checked below belongs only to that case.
        boxes.boxes.clear();
        price->setMinValue(c.min);
        price->setMaxValue(c.max);
        typeAndLeave(price, c.typed);
        EXPECT_DOUBLE_EQ(price->value().toDouble(), c.expected);
        // A value inside the bounds must show no box at all; out-of-bounds values show exactly
        // one.
        ASSERT_EQ(boxes.boxes.size(), c.error ? 1u : 0u);
        if (!c.error)
            continue;
        EXPECT_EQ(boxes.boxes[0].heading, "Value out of bounds");
        // The expected text is built with the same routine and the amount format "0.00".
        EXPECT_EQ(boxes.boxes[0].message,
                  RangeErrorText("Value", true, true, c.min, c.max, "0.00"));
        // After a refusal the focus goes back to the amount editor so it can be corrected.
        EXPECT_EQ(QApplication::focusWidget(), price) << "the editor keeps the focus";
    }
}

TEST_F(EditorValidation, ARefusedDateIsUndoneAndReported)
{
    TsDateEdit *date = form->ui.edDate;
    date->setValue(EncodeDate(2024, 3, 1));
    // The text expected after a refusal is produced by the same date formatting, so the check does
    // not depend on the system's date format.
    const QString before = DateToStr(EncodeDate(2024, 3, 1));

    typeAndLeave(date, DateToStr(EncodeDate(2025, 6, 1)));
    EXPECT_EQ(date->text(), before);
    // Besides the box, the range error text is left in `MessageText`; the bounds it names are the
    // whole of 2024.
    EXPECT_EQ(MessageText, RangeErrorText("Date", true, true, EncodeDate(2024, 1, 1),
                                          EncodeDate(2024, 12, 31), QString()));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Value out of bounds");

    // Text that cannot be read as a date is refused with a different heading and also falls back
    // to the earlier date.
    typeAndLeave(date, "31/31/31x");
    EXPECT_EQ(date->text(), before);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].heading, "Invalid Date");

    typeAndLeave(date, DateToStr(EncodeDate(2024, 7, 14)));
    EXPECT_EQ(date->value().toDouble(), EncodeDate(2024, 7, 14));
    // A date inside the bounds adds no box, so the count stays at two.
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(EditorValidation, ResetActiveControlMakesTheFocusedEditorCommit)
{
    TsCurrencyEdit *price = form->ui.edPrice;
    price->setFocus();
    QTest::keyClicks(price, "12.5");
    // `resetActiveControl` commits the typed amount while the focus stays in the editor.
    form->resetActiveControl();
    EXPECT_EQ(price->value().toDouble(), 12.5);
    EXPECT_EQ(QApplication::focusWidget(), price);
}

TEST_F(EditorValidation, AWindowClosedWhileAnAmountIsTypedChecksNothingOnItsWayOut)
{
    // This test uses its own window, created after the fixture's, and deletes it while unchecked
    // text is still in the amount editor.
    TSampleForm *form = newForm();
    activate(form);
    form->ui.edPrice->setFocus();
    QTest::keyClicks(form->ui.edPrice, "abc");
    delete form;
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(EditorValidation, TheDateStampPastesTodayIntoTheFocusedField)
{
    // A fixed clock makes the stamped date predictable; it is set back right after the key press,
    // before the check.
    SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
    form->ui.edName->setFocus();
    QTest::keyClick(form->ui.edName, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    SetClock(nullptr);
    EXPECT_EQ(form->ui.edName->text(), "05-Mar-2024");
}

}  // namespace

}  // namespace qv::test
