#include "framework/db/MemTable.h"
#include "framework/widgets/TDBEdit.h"
#include "tests/core/FormatTestSupport.h"
#include "tests/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>
#include <QApplication>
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

// The keypad's decimal key gives "." or "," by the keyboard's layout; a number editor takes it as
// the system's decimal separator, a text editor as it comes.
TEST_F(DataEdit, TheKeypadsDecimalKeyTypesTheSystemsSeparatorInANumberEditor)
{
    struct Case {
        QChar separator;
        Qt::Key key;
        const char *keyText;
        TDBEdit *editor;
        const char *shown;
    };
    const Case cases[] = {{u',', Qt::Key_Period, ".", &weight, "2,5"},
                          {u',', Qt::Key_Comma, ",", &weight, "2,5"},
                          {u'.', Qt::Key_Comma, ",", &weight, "2.5"},
                          {u',', Qt::Key_Period, ".", &code, "2.5"}};
    for (const Case &c : cases) {
        TFormatSettings format = TFormatSettings::English();
        format.DecimalSeparator = c.separator;
        const CurrentFormatGuard guard(format);
        type(*c.editor, "2");
        QTest::keyClick(c.editor, c.key, Qt::KeypadModifier);
        QTest::keyClicks(c.editor, "5");
        EXPECT_EQ(c.editor->text(), c.shown);
        QTest::keyClick(c.editor, Qt::Key_Return);
        EXPECT_TRUE(boxes.boxes.empty()) << c.shown;
    }
    EXPECT_DOUBLE_EQ(table->fieldByName("Weight").asFloat(), 2.5);
}

TEST_F(DataEdit, ATextTheFieldRefusesIsReportedAndTheValueShownAgain)
{
    type(weight, "abc");
    QTest::keyClick(&weight, Qt::Key_Return);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_DOUBLE_EQ(table->fieldByName("Weight").asFloat(), 1.5);
    EXPECT_TRUE(weight.text().startsWith("1.5")) << weight.text().toStdString();
}

}  // namespace
}  // namespace qv::test
