/*
 * Saves and restores the values a user typed into a window's editors as numbered presets in one
 * INI file, with one section per window and slot. SaveDialogPreset and LoadDialogPreset both walk
 * the list of editors from PresetEditors. They write or read one key per editor, named after its
 * object name, in the format SaveEditor and LoadEditor choose by the editor's kind. Each save also
 * stamps the section with the time, which GetDialogPresetInfo reads back and
 * UpdateDialogPresetMenus turns into menu captions. An empty DialogIniFileName makes saving and
 * loading do nothing.
 */
#include "framework/widgets/windows/DialogPresets.h"

#include "framework/core/DateTime.h"
#include "framework/core/IniFile.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/TokenRoutines.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "framework/widgets/base/Tag.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/controls/TsCurrencyEdit.h"
#include "framework/widgets/controls/TsDateEdit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QStringList>
#include <QWidget>

namespace qv {

QString DialogIniFileName;

namespace {

// Slots run from 0 to SlotCount - 1, and UpdateDialogPresetMenus visits each of them.
constexpr int SlotCount = 20;

// Any slot outside 1..19 maps to the default slot 0: 5 stays 5, while 20 and -1 both become 0.
int PresetSlot(int slot)
{
    return slot > 0 && slot < SlotCount ? slot : 0;
}

const QString SortOrderKey = QStringLiteral("Special sort order");
const QString CustomFilterKey = QStringLiteral("Custom filter");
const QString CustomFilterTextKey = QStringLiteral("Custom filter text");
const QString DateKey = QStringLiteral("Date");
const QString DescriptionKey = QStringLiteral("Description");

// The hidden editor every base window keeps for moving the focus away.
const QString BaseFormFocusEditor = QStringLiteral("sbfEdit");

// A combo box whose items all carry a value is chosen by value, not by position.
bool ChoosesByValue(const QComboBox &combo)
{
    // An empty combo has no value to choose by, so it falls back to the index.
    if (combo.count() == 0)
        return false;
    for (int i = 0; i < combo.count(); ++i)
        if (!combo.itemData(i).isValid())
            return false;
    return true;
}

// The inner editor of a combo or spin box belongs to that box.
bool IsInnerEditor(const QObject &object)
{
    const QObject *parent = object.parent();
    return qobject_cast<const QComboBox *>(parent) ||
           qobject_cast<const QAbstractSpinBox *>(parent);
}

bool IsPresetEditor(const QObject &object)
{
    // The object name is the key, so an unnamed editor cannot take part. The hidden focus editor
    // is skipped, and so is the editor inside a combo or spin box, so one value is not stored
    // twice.
    if (object.objectName().isEmpty() || object.objectName() == BaseFormFocusEditor ||
        IsInnerEditor(object))
        return false;
    // A data-bound editor is refused here, before the QLineEdit test, whatever else it derives
    // from.
    if (qobject_cast<const TDBEdit *>(&object))
        return false;
    // Only line edits with normal echo take part, so password-style entry is never written to the
    // file.
    if (const auto *line = qobject_cast<const QLineEdit *>(&object))
        return line->echoMode() == QLineEdit::Normal;
    return qobject_cast<const QCheckBox *>(&object) || qobject_cast<const QComboBox *>(&object) ||
           qobject_cast<const QButtonGroup *>(&object);
}

QList<QObject *> PresetEditors(const QWidget &window)
{
    QList<QObject *> editors;
    // findChildren searches recursively, so editors on nested panels and tab pages are found, and
    // so are button groups owned by the window.
    for (QObject *object : window.findChildren<QObject *>())
        if (IsPresetEditor(*object))
            editors << object;
    return editors;
}

// Only the date part is stored, as ISO yyyy-MM-dd; a null value becomes an empty string.
QString FixedDate(const QVariant &value)
{
    return value.isNull() ? QString()
                          : DateTimeToQDateTime(value.toDouble()).date().toString(Qt::ISODate);
}

// Empty or unreadable text gives a null value, which clears the date editor. A valid date comes
// back at midnight.
QVariant DateOfFixed(const QString &text)
{
    const QDate date = QDate::fromString(text, Qt::ISODate);
    return date.isValid() ? QVariant(QDateTimeToDateTime(QDateTime(date, QTime(0, 0))))
                          : QVariant();
}

void SaveEditor(IniFile &file, const QString &section, QObject &editor)
{
    const QString key = editor.objectName();
    // The date and currency editors are tested before the plain QLineEdit branch, so they are
    // stored by value rather than by their text.
    if (auto *date = qobject_cast<TsDateEdit *>(&editor)) {
        file.writeString(section, key, FixedDate(date->value()));
    } else if (auto *amount = qobject_cast<TsCurrencyEdit *>(&editor)) {
        // A missing amount is written as an empty string so that loading can tell it apart from 0.
        if (amount->value().isNull())
            file.writeString(section, key, QString());
        else
            file.writeFloat(section, key, amount->value().toDouble());
    } else if (auto *line = qobject_cast<QLineEdit *>(&editor)) {
        file.writeString(section, key, line->text());
    } else if (auto *check = qobject_cast<QCheckBox *>(&editor)) {
        file.writeBool(section, key, check->isChecked());
    } else if (auto *combo = qobject_cast<QComboBox *>(&editor)) {
        // Example: with items carrying data 10, 20 and 30 and the third chosen, 30 is stored. A
        // combo that lacks data on some item stores the position 2 instead. A value combo with
        // nothing chosen writes no key, so a value from an earlier save stays.
        if (combo->isEditable())
            file.writeString(section, key, combo->currentText());
        else if (!ChoosesByValue(*combo))
            file.writeInteger(section, key, combo->currentIndex());
        else if (combo->currentIndex() >= 0)
            file.writeInteger(section, key, combo->currentData().toInt());
    } else if (auto *group = qobject_cast<QButtonGroup *>(&editor)) {
        // -1 means no button is checked; the key is then not written and any earlier value stays
        // in the section.
        if (group->checkedId() != -1)
            file.writeInteger(section, key, group->checkedId());
    }
}

void LoadEditor(const IniFile &file, const QString &section, QObject &editor)
{
    const QString key = editor.objectName();
    if (auto *date = qobject_cast<TsDateEdit *>(&editor)) {
        date->setValue(DateOfFixed(file.readString(section, key, QString())));
    } else if (auto *amount = qobject_cast<TsCurrencyEdit *>(&editor)) {
        // A key that is present but empty means no amount and clears the editor. A missing key
        // reads as 0, so a preset saved before the editor existed sets 0.
        const bool noAmount =
            file.hasKey(section, key) && file.readString(section, key, QString()).isEmpty();
        amount->setValue(noAmount ? QVariant() : QVariant(file.readFloat(section, key, 0)));
    } else if (auto *line = qobject_cast<QLineEdit *>(&editor)) {
        line->setText(file.readString(section, key, QString()));
    } else if (auto *check = qobject_cast<QCheckBox *>(&editor)) {
        check->setChecked(file.readBool(section, key, false));
    } else if (auto *combo = qobject_cast<QComboBox *>(&editor)) {
        if (combo->isEditable())
            combo->setEditText(file.readString(section, key, QString()));
        else if (!ChoosesByValue(*combo))
            combo->setCurrentIndex(file.readInteger(section, key, 0));
        else
            combo->setCurrentIndex(combo->findData(file.readInteger(section, key, 0)));
    } else if (auto *group = qobject_cast<QButtonGroup *>(&editor)) {
        // An id with no button in the group changes nothing. The same goes for a missing key (read
        // as 0) when the group has no button 0.
        if (QAbstractButton *button = group->button(file.readInteger(section, key, 0)))
            button->setChecked(true);
    }
}

// Example: "Ab" becomes "65\t98"; TextOfCodes turns it back.
QString CharacterCodes(const QString &text)
{
    QStringList codes;
    for (const QChar character : text) codes << QString::number(character.unicode());
    return codes.join(u'\t');
}

QString TextOfCodes(QString codes)
{
    QString text;
    while (!codes.isEmpty()) text += QChar(char16_t(ExtractIntToken(codes, u'\t')));
    return text;
}

// Names are compared ignoring case, so "DLGLIMITS7" matches "dlgLimits7".
bool HasSection(const IniFile &file, const QString &section)
{
    for (const QString &name : file.sections())
        if (name.compare(section, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool SavePresetFile(const IniFile &file)
{
    QString error;
    if (file.save(error))
        return true;
    // The error is shown to the user and false is returned, so SaveDialogPreset stops before
    // asking for a description or refreshing the menus.
    ShowErrorBox(_("The dialog presets cannot be saved."), error, false);
    return false;
}

void ShowSlotItem(QWidget &window, const QString &name, int slot, bool exists,
                  const QString &caption)
{
    // Items are looked up as name plus slot, e.g. mnLoadFieldValues3; a window without such an
    // action is skipped.
    auto *item = window.findChild<QAction *>(name + QString::number(slot));
    if (!item)
        return;
    // Save items stay visible for every slot, so an empty slot can still be saved. Load and delete
    // items show only for saved slots.
    if (!name.startsWith(QLatin1String("mnSave")))
        item->setVisible(exists);
    if (!caption.isEmpty())
        item->setText(caption);
}

}  // namespace

QString DialogPresetSection(const QWidget &window, int slot)
{
    // Example: window "dlgLimits" with Tag 7 gives "dlgLimits7" for slot 0 and "dlgLimits7-3" for
    // slot 3. Slot 25 counts as 0 and gets no suffix.
    QString section = window.objectName() + QString::number(TagOf(&window));
    if (PresetSlot(slot) != 0)
        section += u'-' + QString::number(slot);
    return section;
}

void SaveDialogPreset(QWidget &window, int slot, const QString &sortOrder,
                      const QString &customFilter, const QString &customFilterText)
{
    if (DialogIniFileName.isEmpty())
        return;
    // Clamped here so the slot != 0 test below agrees with the section that was written.
    slot = PresetSlot(slot);
    const QString section = DialogPresetSection(window, slot);
    IniFile file(DialogIniFileName);
    for (QObject *editor : PresetEditors(window)) SaveEditor(file, section, *editor);
    file.writeString(section, SortOrderKey, sortOrder);
    file.writeString(section, CustomFilterKey, CharacterCodes(customFilter));
    file.writeString(section, CustomFilterTextKey, customFilterText);
    file.writeString(section, DateKey, DateTimeToQDateTime(Now()).toString(Qt::ISODate));
    if (!SavePresetFile(file))
        return;
    if (slot != 0) {
        QString dateText;
        QString description;
        // Read after the save, so the prompt starts with the description the slot already had, if
        // any.
        GetDialogPresetInfo(dateText, description, window, slot);
        if (InputQuery(QString(), _("Report Limits Description"), description)) {
            file.writeString(section, DescriptionKey, description);
            // If this second save fails, the error is shown but the menus are still refreshed
            // below.
            SavePresetFile(file);
        }
    }
    UpdateDialogPresetMenus(window);
}

void LoadDialogPreset(QWidget &window, int slot, QString &sortOrder, QString &customFilter,
                      QString &customFilterText)
{
    if (DialogIniFileName.isEmpty())
        return;
    const QString section = DialogPresetSection(window, slot);
    const IniFile file(DialogIniFileName);
    // A slot never saved returns before touching the editors or the three output texts.
    if (!HasSection(file, section))
        return;
    for (QObject *editor : PresetEditors(window)) LoadEditor(file, section, *editor);
    sortOrder = file.readString(section, SortOrderKey, QString());
    customFilterText = file.readString(section, CustomFilterTextKey, QString());
    customFilter = TextOfCodes(file.readString(section, CustomFilterKey, QString()));
}

// For callers that only want the editors restored; the three texts are discarded.
void LoadDialogPresetValues(QWidget &window, int slot)
{
    QString sortOrder;
    QString customFilter;
    QString customFilterText;
    LoadDialogPreset(window, slot, sortOrder, customFilter, customFilterText);
}

bool GetDialogPresetInfo(QString &dateText, QString &description, const QWidget &window, int slot)
{
    const QString section = DialogPresetSection(window, slot);
    const IniFile file(DialogIniFileName);
    const QDateTime saved =
        QDateTime::fromString(file.readString(section, DateKey, QString()), Qt::ISODate);
    // An empty or unreadable time gives an empty dateText, which UpdateDialogPresetMenus treats as
    // no caption.
    dateText = saved.isValid() ? DateTimeToStr(QDateTimeToDateTime(saved)) : QString();
    description = file.readString(section, DescriptionKey, QString());
    // Whether a slot exists is decided by its section, not by its time stamp, so a section without
    // a date still counts as saved.
    return HasSection(file, section);
}

void UpdateDialogPresetMenus(QWidget &window)
{
    for (int slot = 0; slot < SlotCount; ++slot) {
        QString dateText;
        QString description;
        const bool exists = GetDialogPresetInfo(dateText, description, window, slot);
        QString caption;
        if (!dateText.isEmpty()) {
            // Example: slot 3 saved with the description "Quarter" is captioned "Quarter
            // (<time>)"; without a description it is "Values #3 (<time>)".
            if (slot == 0)
                caption = _("Default Values (%1)").arg(dateText);
            else if (!description.isEmpty())
                caption = description + QStringLiteral(" (") + dateText + u')';
            else
                caption = _("Values #%1 (%2)").arg(slot).arg(dateText);
        }
        for (const char *name : {"mnLoadFieldValues", "mnSaveFieldValues", "mnDeleteFieldValues"})
            ShowSlotItem(window, QLatin1String(name), slot, exists, caption);
    }
}

}  // namespace qv
