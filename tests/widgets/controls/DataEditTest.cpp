#include "framework/core/Translation.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/MemTable.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "tests/core/FormatTestSupport.h"
#include "tests/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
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

// A refused value is told with the words on screen, the editor's caption, in the user's language,
// for a field of every kind.
TEST(DataEditMessages, ARefusedValueNamesTheFieldByItsEditorsCaption)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    using K = TFieldKind;
    struct Case {
        K kind;
        const char *typed;
        const char *english;  // caption, then message
        const char *englishMessage;
        const char *french;
        const char *frenchMessage;
    };
    const Case cases[] = {
        {K::Int16, "x", "Count:", "'x' is not a valid value for field 'Count'.", "Nombre\u00a0:",
         "«\u00a0x\u00a0» n'est pas une valeur valide pour le champ «\u00a0Nombre\u00a0»."},
        {K::Int16, "99999", "Count:", "99999 is out of range for field 'Count'.",
         "Nombre\u00a0:", "99999 est hors limites pour le champ «\u00a0Nombre\u00a0»."},
        {K::Double, "2..5", "Weight", "'2..5' is not a valid value for field 'Weight'.", "Poids",
         "«\u00a02..5\u00a0» n'est pas une valeur valide pour le champ «\u00a0Poids\u00a0»."},
        {K::Currency, "abc", "&Price", "'abc' is not a valid value for field 'Price'.", "&Prix",
         "«\u00a0abc\u00a0» n'est pas une valeur valide pour le champ «\u00a0Prix\u00a0»."},
        {K::DateTime, "zz", "Date", "'zz' is not a valid value for field 'Date'.", "Date",
         "«\u00a0zz\u00a0» n'est pas une valeur valide pour le champ «\u00a0Date\u00a0»."},
        {K::Boolean, "maybe", "In stock", "'maybe' is not a valid value for field 'In stock'.",
         "En stock",
         "«\u00a0maybe\u00a0» n'est pas une valeur valide pour le champ «\u00a0En stock\u00a0»."},
        {K::ShortString, "ABCDEF", "Field #1",
         "Field 'Field #1' holds at most 4 characters; the text has 6.", "Champ n°\u00a01",
         "Le champ «\u00a0Champ n°\u00a01\u00a0» contient au plus 4 caractères\u00a0; le texte en "
         "a 6."},
    };
    for (const Case &c : cases) {
        for (const bool french : {false, true}) {
            SetTextLanguage(french ? QStringLiteral("fr") : QStringLiteral("en"));
            TTableDef def{"Items", QString(), {}, {}};
            def.Fields = {{"Field1", QString(), c.kind, 4, 2, {}, false}};
            TMemTable table(def);
            table.open();
            QWidget window;
            QLabel caption(QString::fromUtf8(french ? c.french : c.english), &window);
            TDBEdit editor(&window);
            caption.setBuddy(&editor);
            editor.setDataSource(&table);
            editor.setDataField("Field1");
            RecordingMessageBoxes boxes;
            editor.typeText(c.typed);
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.typed;
            EXPECT_EQ(boxes.boxes[0].heading,
                      QString::fromUtf8(french ? c.frenchMessage : c.englishMessage));
        }
    }
    SetTextLanguage(QStringLiteral("en"));
}

// A record posted without a value its field must have names the field by the caption of the
// editor that shows it, typed into or not, in the user's language.
TEST(DataEditMessages, AMissingValueNamesTheFieldByItsEditorsCaption)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    const struct {
        const char *language;
        const char *caption;
        const char *message;
    } cases[] = {
        {"en", "&Net weight:", "Field 'Net weight' must have a value."},
        {"fr", "&Poids net\u00a0:", "Le champ «\u00a0Poids net\u00a0» doit avoir une valeur."}};
    for (const auto &c : cases) {
        SetTextLanguage(QString::fromUtf8(c.language));
        TTableDef def{"Items", QString(), {}, {}};
        def.Fields = {{"Code", QString(), TFieldKind::ShortString, 10, 0, {}, false},
                      {"Weight", QString(), TFieldKind::Double, 10, 2, {}, true}};
        TMemTable table(def);
        table.open();
        QWidget window;
        QLabel caption(QString::fromUtf8(c.caption), &window);
        TDBEdit editor(&window);
        caption.setBuddy(&editor);
        editor.setDataSource(&table);
        editor.setDataField("Weight");
        table.append();
        table.fieldByName("Code").setAsString("A");
        try {
            table.post();
            ADD_FAILURE() << "posted without a weight";
        } catch (const EDatabaseError &refusal) {
            EXPECT_EQ(refusal.message().toStdString(), c.message);
        }
    }
    SetTextLanguage(QStringLiteral("en"));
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

// An editor takes no more than its text field holds, typed or pasted; a number's editor has no such
// limit.
TEST_F(DataEdit, AnEditorTakesNoMoreThanItsTextFieldHolds)
{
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
