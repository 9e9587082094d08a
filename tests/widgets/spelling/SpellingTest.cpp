/*
 * Tests of spell checking: word splitting, the checker over the installed dictionaries,
 * suggestions and misspelt spans. Further tests drive a context-menu replacement in a data-bound
 * editor and a multi-line editor, and detect the misspelling underline by counting red pixels. The
 * helpers OpenMenu, ActionNamed, PointAt and RedPixels act on real shown widgets, so a window must
 * be exposed first. Other tests cover editors outliving the TDataExtra that bound them, and
 * folders with no dictionaries, one missing language or damaged ones.
 */
#include "framework/db/MemTable.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/services/TDataExtra.h"
#include "tests/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace qv::test {
namespace {

// Spans are start and length into the text: inner apostrophes stay in a word, hyphens split it,
// and any token holding a digit is dropped.
TEST(CheckableWords, TakesWordsAndLeavesCodesAndNumbers)
{
    struct Case {
        QString text;
        QStringList words;
    };
    const Case cases[] = {
        {"Fresh bread, 2 kg!", {"Fresh", "bread", "kg"}},
        {"don't l'été", {"don't", "l'été"}},
        {"A1B 2C3 item42 12.50", {}},
        {"  ", {}},
        {"crème-brûlée", {"crème", "brûlée"}},
    };
    for (const Case &c : cases) {
        QStringList found;
        for (const TWordSpan &word : CheckableWords(c.text))
            found << c.text.mid(word.start, word.length);
        EXPECT_EQ(found, c.words) << qPrintable(c.text);
    }
}

// The program's own checker over the installed dictionaries.
class SpellChecking : public ::testing::Test {
protected:
    // Lets each test assert that checking never shows a box.
    RecordingMessageBoxes boxes;
    TDataExtra extra;
    // Declared after extra, so extra is built first and the reference is valid.
    const TSpellChecker &checker = *extra.SpellChecker;
};

TEST_F(SpellChecking, KnowsBothLanguagesAndTheirCapitals)
{
    ASSERT_TRUE(checker.active());
    struct Case {
        const char *word;
        bool correct;
    };
    // A capitalised common word passes while a lower-case proper noun fails, and the typographic
    // apostrophe is accepted like the straight one.
    const Case cases[] = {
        {"colour", true},  {"neighbour", true},    {"recieve", false},  {"bibliothèque", true},
        {"théâtre", true}, {"bibliotèque", false}, {"Canada", true},    {"CANADA", true},
        {"canada", false}, {"Montréal", true},     {"montréal", false}, {"Bread", true},
        {"l'été", true},   {"l’été", true},        {"don’t", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(checker.isCorrect(QString::fromUtf8(c.word)), c.correct) << c.word;
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SpellChecking, SuggestsAtMostTenCorrectionsWithoutRepeats)
{
    struct Case {
        const char *word;
        const char *expected;
    };
    const Case cases[] = {
        {"recieve", "receive"},
        {"bibliotèque", "bibliothèque"},
        {"Recieve", "Receive"},
        {"ther", nullptr},  // short: many near words in both languages
    };
    for (const Case &c : cases) {
        const QStringList suggestions = checker.suggestions(QString::fromUtf8(c.word));
        EXPECT_LE(suggestions.size(), TSpellChecker::MaxSuggestions) << c.word;
        // Equal sizes with the set mean no suggestion is repeated, even across the two languages.
        EXPECT_EQ(suggestions.size(), QSet<QString>(suggestions.begin(), suggestions.end()).size())
            << c.word;
        if (c.expected)
            EXPECT_TRUE(suggestions.contains(QString::fromUtf8(c.expected)))
                << c.word << ": " << qPrintable(suggestions.join(", "));
        else
            EXPECT_EQ(suggestions.size(), TSpellChecker::MaxSuggestions) << c.word;
    }
}

TEST_F(SpellChecking, FindsTheMisspeltWordsOfAText)
{
    const QString text = QStringLiteral("Recieve the bibliotèque at 10 h, colour A1B");
    QStringList misspelt;
    for (const TWordSpan &word : checker.misspeltWords(text))
        misspelt << text.mid(word.start, word.length);
    // The number, the lone "h" and the code A1B are not reported.
    EXPECT_EQ(misspelt, QStringList({"Recieve", "bibliotèque"}));
}

// The open context menu, once the event loop has shown it.
QMenu *OpenMenu()
{
    QMenu *menu = nullptr;
    // Polls with QTest's default wait; null comes back if no popup menu appears in time.
    const bool shown = QTest::qWaitFor([&menu] {
        menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return menu != nullptr;
    });
    return shown ? menu : nullptr;
}

QAction *ActionNamed(QMenu &menu, const QString &text)
{
    // The first action whose text matches exactly, or null.
    for (QAction *action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Where in a one-line editor the mouse points at the character position.
QPoint PointAt(QLineEdit &editor, int position)
{
    // Scans across the vertical middle for the first x whose cursor position matches; (-1, -1)
    // means none, and callers assert against it.
    const int y = editor.height() / 2;
    for (int x = 0; x < editor.width(); ++x) {
        if (editor.cursorPositionAt(QPoint(x, y)) == position)
            return QPoint(x, y);
    }
    return QPoint(-1, -1);
}

// Pixels where red clearly leads: the underline of a misspelt word.
int RedPixels(QWidget &widget)
{
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // Red must beat green and blue by more than 60 each: (200, 100, 100) counts, while
            // (200, 150, 100) does not, since 150 + 60 = 210 exceeds 200.
            count += colour.red() > colour.green() + 60 && colour.red() > colour.blue() + 60;
        }
    }
    return count;
}

// A window with a data editor on a product's name and a multi-line editor, bound to spelling.
class SpellingEditors : public SpellChecking {
protected:
    // Builds a one-row memory table holding a misspelt name, binds a TDBEdit to it and adds a
    // multi-line editor with a misspelt word on its second line. Then it binds spelling and waits
    // for exposure, so grabs and cursor geometry are real.
    void SetUp() override
    {
        TTableDef def{"Items", QString(), {}, {}};
        def.Fields = {{"Name", QString(), TFieldKind::ShortString, 40, 0, {}, false}};
        table = std::make_unique<TMemTable>(def);
        table->open();
        table->append();
        table->fieldByName("Name").setAsString("Recieve the parcel");
        table->post();
        name = new TDBEdit(&window);
        name->setDataSource(table.get());
        name->setDataField("Name");
        name->resize(300, name->sizeHint().height());
        notes = new QPlainTextEdit(&window);
        notes->setPlainText(QStringLiteral("Une belle\nLa bibliotèque est ouverte"));
        notes->setGeometry(0, 40, 300, 100);
        window.resize(320, 160);
        // Called once both editors are already children of the window.
        extra.bindSpelling(&window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // Closes a menu a failed test left open, so it cannot catch the next test's input.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }

    std::unique_ptr<TMemTable> table;
    QWidget window;
    TDBEdit *name = nullptr;
    QPlainTextEdit *notes = nullptr;
};

TEST_F(SpellingEditors, ChoosingASuggestionInTheDataEditorReplacesTheWordInTheField)
{
    // Position 3 lies inside "Recieve".
    const QPoint inWord = PointAt(*name, 3);
    ASSERT_NE(inWord, QPoint(-1, -1));
    QContextMenuEvent click(QContextMenuEvent::Mouse, inWord, name->mapToGlobal(inWord));
    QApplication::sendEvent(name, &click);
    QMenu *menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction *> actions = menu->actions();
    const auto separator = std::find_if(actions.begin(), actions.end(),
                                        [](QAction *action) { return action->isSeparator(); });
    // The actions before the first separator are the suggestions.
    const auto suggestions = separator - actions.begin();
    EXPECT_GE(suggestions, 1);
    EXPECT_LE(suggestions, TSpellChecker::MaxSuggestions);
    // The editor's own entries (undo, copy, paste...) stay below.
    EXPECT_GT(actions.end() - separator, 3);
    QAction *receive = ActionNamed(*menu, QStringLiteral("Receive"));
    ASSERT_NE(receive, nullptr);
    receive->trigger();
    menu->close();

    EXPECT_EQ(name->text(), "Receive the parcel");
    // The replacement puts the table into Edit; the field keeps its old value until commitText.
    EXPECT_EQ(table->state(), TDataSetState::Edit);
    ASSERT_TRUE(name->commitText());
    EXPECT_EQ(table->fieldByName("Name").asString(), "Receive the parcel");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SpellingEditors, ChoosingASuggestionInAMultiLineEditorReplacesTheWordOnItsLine)
{
    // Block 1 is the second line; in "La bibliotèque", offset 5 falls inside the misspelt word,
    // which starts at 3.
    QTextCursor inWord(notes->document()->findBlockByNumber(1));
    inWord.setPosition(inWord.position() + 5);
    const QPoint at = notes->cursorRect(inWord).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, notes->viewport()->mapToGlobal(at));
    // Sent to the viewport, in whose coordinates cursorRect gave the point.
    QApplication::sendEvent(notes->viewport(), &click);
    QMenu *menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    QAction *right = ActionNamed(*menu, QStringLiteral("bibliothèque"));
    ASSERT_NE(right, nullptr);
    right->trigger();
    menu->close();
    EXPECT_EQ(notes->toPlainText(), "Une belle\nLa bibliothèque est ouverte");
    // A single undo restores the old word, so the replacement is one undoable edit.
    notes->undo();
    EXPECT_EQ(notes->toPlainText(), "Une belle\nLa bibliotèque est ouverte");
}

TEST_F(SpellingEditors, MisspeltWordsAreUnderlinedAsOneTypesAndTheSelectionStays)
{
    EXPECT_GT(RedPixels(*name), 0);
    EXPECT_GT(RedPixels(*notes), 0);

    name->setFocus();
    name->selectAll();
    // selectAll then typing replaces the whole field, leaving only correct words.
    QTest::keyClicks(name, QStringLiteral("Fresh bread"));
    EXPECT_EQ(RedPixels(*name), 0);
    QTest::keyClicks(name, QStringLiteral(" recieved"));
    EXPECT_GT(RedPixels(*name), 0);
    // The selection set after the redraw is kept by the underlining.
    name->setSelection(0, 5);
    EXPECT_EQ(name->selectedText(), "Fresh");
    notes->setPlainText(QStringLiteral("Fresh bread"));
    EXPECT_EQ(RedPixels(*notes), 0);
}

TEST(SpellingLifetime, AnEditorGoesOnCheckingAfterTheModuleIsGone)
{
    QWidget window;
    auto *editor = new QLineEdit(&window);
    auto extra = std::make_unique<TDataExtra>();
    extra->bindSpelling(&window);
    // The TDataExtra is destroyed before the window is shown or edited.
    extra.reset();
    window.show();
    editor->setText(QStringLiteral("recieve"));
    EXPECT_GT(RedPixels(*editor), 0);
}

TEST(SpellingWithoutDictionaries, IsOffAndLeavesTheEditorsAlone)
{
    RecordingMessageBoxes boxes;
    QTemporaryDir empty;
    TDataExtra extra(empty.path());
    EXPECT_FALSE(extra.SpellChecker->active());
    EXPECT_TRUE(extra.SpellChecker->isCorrect(QStringLiteral("recieve")));
    EXPECT_TRUE(extra.SpellChecker->misspeltWords(QStringLiteral("recieve it")).isEmpty());
    EXPECT_TRUE(extra.SpellChecker->suggestions(QStringLiteral("recieve")).isEmpty());

    QWidget window;
    auto *editor = new QLineEdit(QStringLiteral("recieve it"), &window);
    extra.bindSpelling(&window);
    // Binding twice without dictionaries still marks nothing and shows no box.
    extra.bindSpelling(&window);
    EXPECT_FALSE(editor->property("SpellingBound").toBool());
    EXPECT_TRUE(boxes.boxes.empty());
}

// A folder holding the installed English dictionary and a French one in the state given.
class OneLanguageMissing : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Symbolic links to the system's Canadian English dictionary files, so only French varies
        // between cases.
        for (const char *extension : {".aff", ".dic"}) {
            const QString name = QStringLiteral("en_CA") + QLatin1String(extension);
            ASSERT_TRUE(
                QFile::link(QStringLiteral("/usr/share/hunspell/") + name, folder.filePath(name)));
        }
    }
    void write(const QString &name, const QByteArray &content)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }

    RecordingMessageBoxes boxes;
    QTemporaryDir folder;
};

TEST_F(OneLanguageMissing, TheOtherLanguageIsStillChecked)
{
    struct Case {
        const char *state;
        QByteArray aff;
        QByteArray dic;
    };
    const Case cases[] = {
        {"absent", {}, {}},
        {"empty word list", "SET UTF-8\n", ""},
        {"word list without its count", "SET UTF-8\n", "bibliothèque\nthéâtre\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.state);
        QFile::remove(folder.filePath("fr_CA.aff"));
        QFile::remove(folder.filePath("fr_CA.dic"));
        // An empty initialiser gives a null array, so the "absent" case writes no French files.
        if (!c.aff.isNull()) {
            write("fr_CA.aff", c.aff);
            write("fr_CA.dic", c.dic);
        }
        TDataExtra extra(folder.path());
        ASSERT_TRUE(extra.SpellChecker->active());
        EXPECT_TRUE(extra.SpellChecker->isCorrect(QStringLiteral("colour")));
        EXPECT_FALSE(extra.SpellChecker->isCorrect(QStringLiteral("recieve")));
        // A word from the French list fails in every case, so none of these French files loads.
        EXPECT_FALSE(extra.SpellChecker->isCorrect(QStringLiteral("théâtre")));
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(OneLanguageMissing, DamagedDictionariesAloneLeaveSpellingOff)
{
    QFile::remove(folder.filePath("en_CA.aff"));
    QFile::remove(folder.filePath("en_CA.dic"));
    // English damaged too: neither language loads, so spelling stays off even though the French
    // list has words.
    write("en_CA.aff", "SET UTF-8\n");
    write("en_CA.dic", "");
    write("fr_CA.aff", "SET UTF-8\n");
    write("fr_CA.dic", "bibliothèque\nthéâtre\n");
    TDataExtra extra(folder.path());
    EXPECT_FALSE(extra.SpellChecker->active());
    EXPECT_TRUE(extra.SpellChecker->misspeltWords(QStringLiteral("colour théâtre")).isEmpty());
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace qv::test
