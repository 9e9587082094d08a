/*
 * Tests how dialog field values are saved to and loaded from numbered preset slots in an ini file,
 * using a limits dialog that has one editor of each kind and load, save and delete menu items for
 * slots 0 and 5. The fixture points the preset file at a test data path and pins the clock and the
 * English format, so saved dates and captions are fixed; teardown restores the clock and the
 * system formats. Slot 0 is written to a section named from the object name and tag, and other
 * slots to that name followed by "-" and the slot number. Saving any slot other than 0 asks for a
 * description through the recorded input boxes.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/core/DateTime.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/IniFile.h"
#include "framework/widgets/controls/TsCurrencyEdit.h"
#include "framework/widgets/controls/TsDateEdit.h"
#include "framework/widgets/windows/DialogPresets.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::test {

namespace {

// A report-limits dialog with one editor of each kind and the menu items of slots 0 and 5.
class TLimitsDialog : public TsBaseChildForm {
public:
    // Tag and BorderStyle are set as properties because the preset code reads them: the tag
    // becomes part of the section name, and both decide whether the save and load shortcuts work.
    explicit TLimitsDialog(int tag)
    {
        setObjectName(QStringLiteral("dlgLimits"));
        setProperty("Tag", tag);
        setProperty("BorderStyle", "bsDialog");
        auto *box = new QVBoxLayout(this);
        // Gives each editor the object name that becomes its ini key, and adds it to the layout
        // only when it is a widget; the QButtonGroup is a plain QObject, which the if constexpr
        // tells apart at compile time.
        const auto named = [&](auto *editor, const char *name) {
            editor->setObjectName(QLatin1String(name));
            if constexpr (std::is_base_of_v<QWidget, std::remove_pointer_t<decltype(editor)>>)
                box->addWidget(editor);
            return editor;
        };
        name = named(new QLineEdit, "edName");
        from = named(new TsDateEdit, "edFrom");
        amount = named(new TsCurrencyEdit, "edAmount");
        active = named(new QCheckBox, "edActive");
        order = named(new QComboBox, "edOrder");
        // With three items, the index 2 that fill sets can be told apart from the default 0.
        order->addItems({"Number", "Style", "Description"});
        kind = named(new QComboBox, "edKind");
        // The item data 10 and 20 differ from the indices, which shows that the combo is saved by
        // its data ("20") and not by its index.
        kind->addItem("Sale", 10);
        kind->addItem("Return", 20);
        format = named(new QComboBox, "edFormat");
        // The combo is editable, so its free text, not a list item, is what gets saved and
        // restored.
        format->setEditable(true);
        password = named(new QLineEdit, "edPassword");
        // Password echo mode is what keeps this field out of the preset file.
        password->setEchoMode(QLineEdit::Password);
        range = named(new QButtonGroup(this), "grpRange");
        // The ids 0 to 2 let the group be saved and restored by its checked id.
        for (int id = 0; id < 3; ++id) {
            auto *button = new QRadioButton(QString::number(id));
            box->addWidget(button);
            range->addButton(button, id);
        }
        // Creates six actions, load, save and delete for slots 0 and 5, named like
        // "mnLoadFieldValues5". Each starts captioned "unsaved" so a test can see which captions
        // the preset code replaced.
        for (int slot : {0, 5})
            for (const char *item :
                 {"mnLoadFieldValues", "mnSaveFieldValues", "mnDeleteFieldValues"}) {
                auto *action = new QAction(QStringLiteral("unsaved"), this);
                action->setObjectName(QLatin1String(item) + QString::number(slot));
                addAction(action);
            }
    }

    // Looks up an action by its name plus the slot number; for example, ("mnSaveFieldValues", 0)
    // finds "mnSaveFieldValues0". It returns null when no such action exists.
    QAction *item(const char *name, int slot) const
    {
        return findChild<QAction *>(QLatin1String(name) + QString::number(slot));
    }

    // The widgets are parented to the dialog through the layout or the constructor, so these
    // pointers stay valid until the dialog is deleted.
    QLineEdit *name;
    TsDateEdit *from;
    TsCurrencyEdit *amount;
    QCheckBox *active;
    QComboBox *order;
    QComboBox *kind;
    QComboBox *format;
    QLineEdit *password;
    QButtonGroup *range;
};

class DialogPresets : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Each test gets its own preset file under the data directory, so saves never reach a
        // shared file.
        DialogIniFileName = data.path(QStringLiteral("QV3Dialog.Ini"));
        // A fixed clock makes the saved Date key and the menu captions predictable.
        SetClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 26, 53)); });
        CurrentFormat() = EnglishFormatSettings;
    }
    void TearDown() override
    {
        // Resetting the clock and the formats stops the pinned values from leaking into later
        // tests.
        SetClock({});
        SetSystemFormatSettings();
        DialogIniFileName.clear();
        WindowTest::TearDown();
    }

    TLimitsDialog *newDialog(int tag = 7)
    {
        auto *dialog = new TLimitsDialog(tag);
        dialog->create();
        return dialog;
    }

    static void fill(TLimitsDialog &dialog)
    {
        dialog.name->setText("Weekly sales");
        dialog.from->setValue(EncodeDate(2026, 2, 27));
        dialog.amount->setValue(1234.5);
        dialog.active->setChecked(true);
        dialog.order->setCurrentIndex(2);
        dialog.kind->setCurrentIndex(1);
        dialog.format->setEditText("Shelf 40x20");
        dialog.password->setText("secret");
        dialog.range->button(2)->setChecked(true);
    }

    // Leaves out the password, which is never saved, so a loaded dialog can be compared with what
    // fill set.
    static void expectFilled(const TLimitsDialog &dialog)
    {
        EXPECT_EQ(dialog.name->text(), "Weekly sales");
        EXPECT_EQ(dialog.from->value(), QVariant(EncodeDate(2026, 2, 27)));
        EXPECT_EQ(dialog.amount->value(), QVariant(1234.5));
        EXPECT_TRUE(dialog.active->isChecked());
        EXPECT_EQ(dialog.order->currentIndex(), 2);
        EXPECT_EQ(dialog.kind->currentData(), QVariant(20));
        EXPECT_EQ(dialog.format->currentText(), "Shelf 40x20");
        EXPECT_EQ(dialog.range->checkedId(), 2);
    }

    // Sets each saved editor to a value unlike fill's, so expectFilled passes only if loadForm
    // restores every one.
    static void clear(TLimitsDialog &dialog)
    {
        dialog.name->clear();
        dialog.from->setValue(QVariant());
        dialog.amount->setValue(QVariant());
        dialog.active->setChecked(false);
        dialog.order->setCurrentIndex(0);
        dialog.kind->setCurrentIndex(0);
        dialog.format->setEditText(QString());
        dialog.range->button(0)->setChecked(true);
    }

    IniFile presets() const { return IniFile(DialogIniFileName); }
};

TEST_F(DialogPresets, SlotZeroIsSavedWithoutAPromptAndCaptionsItsItems)
{
    TLimitsDialog *dialog = newDialog();
    fill(*dialog);
    // Before any save, the load item of slot 0 is hidden and its save item is shown.
    UpdateDialogPresetMenus(*dialog);
    EXPECT_FALSE(dialog->item("mnLoadFieldValues", 0)->isVisible());
    EXPECT_TRUE(dialog->item("mnSaveFieldValues", 0)->isVisible());
    dialog->saveForm();

    EXPECT_TRUE(boxes.queries.empty());
    const IniFile file = presets();
    // The section is the object name plus tag 7, with no slot suffix for slot 0.
    EXPECT_EQ(file.sections(), QStringList{"dlgLimits7"});
    EXPECT_EQ(file.readString("dlgLimits7", "edFrom", ""), "2026-02-27");
    // Dates and numbers are written in a fixed form, not in the current format.
    EXPECT_EQ(file.readString("dlgLimits7", "edAmount", ""), "1234.5");
    EXPECT_EQ(file.readString("dlgLimits7", "edKind", ""), "20");
    EXPECT_EQ(file.readString("dlgLimits7", "Date", ""), "2026-03-14T09:26:53");
    EXPECT_FALSE(file.hasKey("dlgLimits7", "edPassword")) << "a password never reaches the file";
    // Slot 0 has no description prompt, so neither sbfEdit nor Description is written.
    EXPECT_FALSE(file.hasKey("dlgLimits7", "sbfEdit"));
    EXPECT_FALSE(file.hasKey("dlgLimits7", "Description"));
    for (const char *item : {"mnLoadFieldValues", "mnSaveFieldValues", "mnDeleteFieldValues"})
        EXPECT_EQ(dialog->item(item, 0)->text(), "Default Values (3/14/2026 9:26:53 AM)") << item;
    EXPECT_TRUE(dialog->item("mnLoadFieldValues", 0)->isVisible());
    // Slot 5 is untouched: its load item stays hidden and keeps the "unsaved" caption.
    EXPECT_FALSE(dialog->item("mnLoadFieldValues", 5)->isVisible());
    EXPECT_EQ(dialog->item("mnLoadFieldValues", 5)->text(), "unsaved");

    clear(*dialog);
    dialog->loadForm();
    expectFilled(*dialog);
}

TEST_F(DialogPresets, SlotFiveAsksForItsDescription)
{
    struct Case {
        const char *what;
        std::vector<QString> answers;  // none: Cancel
        QString caption;
    };
    // An empty answer and Cancel both fall back to "Values #5" in the caption, but only Cancel
    // leaves the Description key out, as the hasKey check below expects.
    const Case cases[] = {
        {"Weekly", {"Weekly"}, "Weekly (3/14/2026 9:26:53 AM)"},
        {"an empty answer", {""}, "Values #5 (3/14/2026 9:26:53 AM)"},
        {"Cancel", {}, "Values #5 (3/14/2026 9:26:53 AM)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file lets each case start with no saved description to offer.
        QFile::remove(DialogIniFileName);
        boxes.queries.clear();
        boxes.inputAnswers = c.answers;
        TLimitsDialog *dialog = newDialog();
        fill(*dialog);
        // Saves slot 5 with the sort order "Style" and empty filter texts into section
        // "dlgLimits7-5", asking once for a description.
        SaveDialogPreset(*dialog, 5, "Style", "", "");

        ASSERT_EQ(boxes.queries.size(), 1u);
        EXPECT_EQ(boxes.queries[0].heading, "");
        EXPECT_EQ(boxes.queries[0].message, "Report Limits Description");
        const IniFile file = presets();
        EXPECT_EQ(file.readString("dlgLimits7-5", "edName", ""), "Weekly sales")
            << "the values are saved whatever the answer";
        EXPECT_EQ(file.readString("dlgLimits7-5", "Date", ""), "2026-03-14T09:26:53");
        EXPECT_EQ(file.hasKey("dlgLimits7-5", "Description"), !c.answers.empty());
        for (const char *item : {"mnLoadFieldValues", "mnSaveFieldValues", "mnDeleteFieldValues"})
            EXPECT_EQ(dialog->item(item, 5)->text(), c.caption) << item;
        EXPECT_TRUE(dialog->item("mnDeleteFieldValues", 5)->isVisible());
        // Saving slot 5 leaves the load item of slot 0 hidden.
        EXPECT_FALSE(dialog->item("mnLoadFieldValues", 0)->isVisible());
        delete dialog;
    }
}

TEST_F(DialogPresets, TheDescriptionOfferedIsTheOneSavedBefore)
{
    TLimitsDialog *dialog = newDialog();
    boxes.inputAnswers = {"Weekly"};
    SaveDialogPreset(*dialog, 5, "", "", "");
    boxes.inputAnswers.clear();  // Cancel keeps it
    // The second save gets no answer, which counts as Cancel, and the description from the first
    // save stays in the file.
    SaveDialogPreset(*dialog, 5, "", "", "");
    QString date;
    QString description;
    // Returns true and fills in the date and description for a saved slot; for slot 6, which was
    // never saved, it returns false and the date comes back empty.
    EXPECT_TRUE(GetDialogPresetInfo(date, description, *dialog, 5));
    EXPECT_EQ(description, "Weekly");
    EXPECT_FALSE(GetDialogPresetInfo(date, description, *dialog, 6));
    EXPECT_EQ(date, "");
}

TEST_F(DialogPresets, TheCustomFilterAndTheSuppliedTextsComeBack)
{
    TLimitsDialog *dialog = newDialog();
    const QString filter = QString(QChar(65)) + QChar(66) + QChar(67);
    boxes.inputAnswers = {"Filtered"};
    SaveDialogPreset(*dialog, 3, "Description", filter, "Price > 10");
    // The custom filter is stored as the numeric code of each character, separated by tabs, so
    // three characters give three numbers.
    EXPECT_EQ(presets().readString("dlgLimits7-3", "Custom filter", ""), "65\t66\t67");

    QString sortOrder = "kept";
    QString customFilter = "kept";
    QString customFilterText = "kept";
    // Slot 4 was never saved, so all three output strings keep their "kept" values.
    LoadDialogPreset(*dialog, 4, sortOrder, customFilter, customFilterText);
    EXPECT_EQ(sortOrder + customFilter + customFilterText, "keptkeptkept")
        << "a slot never saved changes nothing";
    LoadDialogPreset(*dialog, 3, sortOrder, customFilter, customFilterText);
    EXPECT_EQ(sortOrder, "Description");
    EXPECT_EQ(customFilter, filter);
    EXPECT_EQ(customFilterText, "Price > 10");
}

TEST_F(DialogPresets, APresetSavedUnderAFrenchLocaleLoadsUnderEnglish)
{
    // Saving under French formats, with a comma as decimal separator, checks that the stored
    // values do not depend on the locale in use.
    CurrentFormat() = TFormatSettings::FromLocale(QLocale(QLocale::French, QLocale::France));
    TLimitsDialog *dialog = newDialog();
    fill(*dialog);
    dialog->saveForm();

    CurrentFormat() = EnglishFormatSettings;
    TLimitsDialog *english = newDialog();
    english->loadForm();
    expectFilled(*english);
    QString date;
    QString description;
    // The date is stored in a fixed form and shown in the current format, so it reads in English
    // here.
    GetDialogPresetInfo(date, description, *english, 0);
    EXPECT_EQ(date, "3/14/2026 9:26:53 AM");
}

TEST_F(DialogPresets, OnlyDialogsWithAPositiveTagUseTheShortcuts)
{
    struct Case {
        int tag;
        const char *border;
        bool saved;
    };
    // The shortcuts work only with a positive tag and a dialog, tool window or sizeable tool
    // window border; a tag of 0 or -2, or a sizeable border, makes them do nothing.
    const Case cases[] = {
        {7, "bsDialog", true},  {7, "bsToolWindow", true}, {7, "bsSizeToolWin", true},
        {0, "bsDialog", false}, {-2, "bsDialog", false},   {7, "bsSizeable", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.tag).arg(c.border).toStdString());
        QFile::remove(DialogIniFileName);
        auto *dialog = new TLimitsDialog(c.tag);
        dialog->setProperty("BorderStyle", c.border);
        dialog->create();
        dialog->show();
        dialog->activateWindow();
        // Key shortcuts need the dialog to be the active window, so the test waits for activation
        // before typing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->name->setFocus();
        dialog->name->setText("typed");
        // Ctrl+Shift+S saves and Ctrl+Shift+L loads; when the shortcuts are off, no file appears
        // and the text stays "changed".
        QTest::keyClick(dialog->name, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(QFile::exists(DialogIniFileName), c.saved);
        dialog->name->setText("changed");
        QTest::keyClick(dialog->name, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(dialog->name->text(), c.saved ? "typed" : "changed");
        delete dialog;
    }
}

TEST_F(DialogPresets, AnAmountBeingTypedIsSavedAsTyped)
{
    TLimitsDialog *dialog = newDialog();
    activate(dialog);
    dialog->amount->setFocus();
    // The text is typed but not yet committed, because focus never leaves the amount editor.
    QTest::keyClicks(dialog->amount, "42.5");
    QTest::keyClick(dialog->amount, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The save takes the amount as typed, and focus stays in the editor afterwards.
    EXPECT_EQ(presets().readString("dlgLimits7", "edAmount", ""), "42.5");
    EXPECT_TRUE(dialog->amount->hasFocus());
}

TEST_F(DialogPresets, ASlotAboveNineteenIsSlotZero)
{
    TLimitsDialog *dialog = newDialog();
    // Slot 20 is handled as slot 0: there is no prompt, and the section has no slot suffix.
    SaveDialogPreset(*dialog, 20, "", "", "");
    EXPECT_TRUE(boxes.queries.empty());
    EXPECT_EQ(presets().sections(), QStringList{"dlgLimits7"});
}

}  // namespace

}  // namespace qv::test
