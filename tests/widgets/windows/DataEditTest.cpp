#include "framework/db/DatabaseError.h"
#include "framework/db/MemTable.h"
#include "framework/widgets/TDBEdit.h"
#include "tests/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <memory>

namespace qv::test {
namespace {

// Two records of a code and a weight, and an editor on each field, the weight shown as "0.00".
class DataEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        TTableDef def{"Items", QString(), {}, {}};
        def.Fields = {{"Code", QString(), TFieldKind::ShortString, 10, 0, {}, false},
                      {"Weight", QString(), TFieldKind::Double, 10, 2, {}, false}};
        table = std::make_unique<TMemTable>(def);
        table->open();
        for (const auto &[code, weight] : {std::pair{"A", 1.5}, {"B", 2.25}}) {
            table->append();
            table->fieldByName("Code").setAsString(code);
            table->fieldByName("Weight").setAsFloat(weight);
            table->post();
        }
        table->first();
        code.setDataSource(table.get());
        code.setDataField("Code");
        weight.setDataSource(table.get());
        weight.setDataField("Weight");
        weight.setDisplayFormat("0.00");
        window.resize(200, 80);
        code.setParent(&window);
        weight.setParent(&window);
        weight.move(0, 40);
        window.show();
    }

    void type(TDBEdit &editor, const QString &text)
    {
        editor.setFocus();
        editor.selectAll();
        QTest::keyClicks(&editor, text);
    }

    QString value(const char *field) const { return table->fieldByName(field).asString(); }

    RecordingMessageBoxes boxes;
    std::unique_ptr<TMemTable> table;
    QWidget window;
    TDBEdit code;
    TDBEdit weight;
};

TEST_F(DataEdit, ShowsTheCurrentRecordAndNumbersThroughTheDisplayFormat)
{
    EXPECT_EQ(code.text(), "A");
    EXPECT_EQ(weight.text(), "1.50");
    table->next();
    EXPECT_EQ(code.text(), "B");
    EXPECT_EQ(weight.text(), "2.25");
}

TEST_F(DataEdit, TypedTextReachesTheRecordItWasTypedFor)
{
    int userChanges = 0;
    QObject::connect(&code, &TDBEdit::userChanged, [&] { ++userChanges; });

    // Posted without leaving the editor, as the navigator's Post button does.
    type(code, "A2");
    table->post();
    EXPECT_EQ(value("Code"), "A2");
    EXPECT_EQ(userChanges, 1);

    // Moving on takes the text into the record left, and the editor shows the next one.
    type(code, "A3");
    table->next();
    EXPECT_EQ(code.text(), "B");
    table->first();
    EXPECT_EQ(value("Code"), "A3");

    // A cancel drops what was typed after the record went into edit mode.
    type(code, "A4");
    QTest::keyClick(&code, Qt::Key_Return);
    type(code, "A5");
    table->cancel();
    EXPECT_EQ(code.text(), "A3");
    EXPECT_EQ(value("Code"), "A3");
}

// A shop tabs from field to field and types each new value over the old one, as in any form.
TEST_F(DataEdit, TabbingIntoAnEditorSelectsItsTextSoTypingReplacesIt)
{
    QApplication::setActiveWindow(&window);
    code.setFocus();
    for (const auto &[key, editor] : {std::pair{Qt::Key_Tab, &weight}, {Qt::Key_Backtab, &code}}) {
        QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->selectedText(), editor->text());
    }
    QTest::keyClicks(&code, "C");
    QTest::keyClick(&code, Qt::Key_Tab);
    QTest::keyClicks(&weight, "3");
    QTest::keyClick(&weight, Qt::Key_Return);
    EXPECT_EQ(value("Code"), "C");
    EXPECT_DOUBLE_EQ(table->fieldByName("Weight").asFloat(), 3);
}

TEST_F(DataEdit, ATextTheFieldRefusesIsReportedAndTheValueShownAgain)
{
    type(weight, "abc");
    QTest::keyClick(&weight, Qt::Key_Return);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(table->fieldByName("Weight").asFloat(), 1.5);
    EXPECT_TRUE(weight.text().startsWith("1.5")) << weight.text().toStdString();
}

// Posting, as the navigator does, or moving on while a typed text is one the field refuses: the
// user is told once, nothing is stored, and the record stays in its edit state with every value
// typed, the refused one still in its editor for correction.
TEST_F(DataEdit, APostOrMoveThatAnEditorRefusesStoresNothingAndKeepsWhatWasTyped)
{
    type(code, "A2");
    type(weight, "abc");
    const struct {
        const char *what;
        void (TDataSet::*leave)();
    } ways[] = {{"post", &TDataSet::post}, {"move", &TDataSet::next}};
    for (const auto &way : ways) {
        SCOPED_TRACE(way.what);
        boxes.boxes.clear();
        try {
            (table.get()->*way.leave)();
            ADD_FAILURE() << "the record was left";
        } catch (const EDatabaseError &refusal) {
            // Told by the editor: the program's handler shows nothing more.
            EXPECT_EQ(refusal.failure(), TDatabaseFailure::Abandoned);
        }
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].heading, "'abc' is not a valid value for field 'Weight'.");
        EXPECT_EQ(table->state(), TDataSetState::Edit);
        EXPECT_EQ(table->recNo(), 1);
        EXPECT_EQ(value("Code"), "A2");
        EXPECT_EQ(code.text(), "A2");
        EXPECT_EQ(weight.text(), "abc");
    }

    type(weight, "4");
    table->post();
    table->first();
    EXPECT_EQ(value("Code"), "A2");
    EXPECT_DOUBLE_EQ(table->fieldByName("Weight").asFloat(), 4);
}

// An editor limited to its text field's length takes no more, typed or pasted; a number's editor
// has no such limit.
TEST_F(DataEdit, AnEditorLimitedToItsFieldTakesNoMoreThanTheFieldHolds)
{
    code.setLimitedToFieldLength(true);
    weight.setLimitedToFieldLength(true);
    type(code, "ABCDEFGHIJKL");
    EXPECT_EQ(code.text(), "ABCDEFGHIJ");
    code.selectAll();
    QApplication::clipboard()->setText("0123456789AB");
    QTest::keyClick(&code, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(code.text(), "0123456789");
    table->post();
    EXPECT_EQ(value("Code"), "0123456789");
    EXPECT_EQ(weight.maxLength(), QLineEdit().maxLength());
}

}  // namespace
}  // namespace qv::test
