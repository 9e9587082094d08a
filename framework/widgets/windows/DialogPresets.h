#pragma once

#include <QString>

class QWidget;

namespace qv {

// A dialog that asks for limits or options keeps up to twenty sets of the values the user entered
// ("presets") in DialogIniFileName: slot 0 holds its default values, slots 1 to 19 numbered
// presets with a description. A window takes part when its Tag is positive; its section is its
// name followed by the Tag, and for slots 1 to 19 by "-" and the slot ("dlgLimits7-3"). A slot
// above 19 counts as 0.
//
// The editors are found among the window's named children by kind:
//   QLineEdit                   its text
//   TsDateEdit                  its date as yyyy-MM-dd (empty for no date)
//   TsCurrencyEdit              its amount with "." decimals (empty for no amount)
//   QCheckBox                   checked, "1"/"0"
//   QComboBox, editable         its text
//   QComboBox with item data    the chosen item's integer value, only when one is chosen
//   QComboBox, other            the item index
//   QButtonGroup                the checked button's id, only when one is checked
// Data-bound editors (TDBEdit) and password editors are left out. Numbers and dates are written in
// a fixed format, so a preset saved under one locale loads under another.

// Set by the main window before any other window is created; empty means presets are not kept.
extern QString DialogIniFileName;

// The preset section of a window and slot.
QString DialogPresetSection(const QWidget &window, int slot);

// Writes the window's editors, the three texts the dialog supplies (customFilter is kept as the
// decimal codes of its characters, TAB-separated) and the time of saving to the slot. A slot other
// than 0 then asks for its description; cancelled, the values stay saved with the old description.
// The window's preset menus follow. A file that cannot be written is reported in an error box.
void SaveDialogPreset(QWidget &window, int slot, const QString &sortOrder,
                      const QString &customFilter, const QString &customFilterText);
// Puts the slot's values back into the window's editors; a slot never saved changes nothing,
// not even the three texts.
void LoadDialogPreset(QWidget &window, int slot, QString &sortOrder, QString &customFilter,
                      QString &customFilterText);
void LoadDialogPresetValues(QWidget &window, int slot);
// Whether the slot was saved; its time of saving in the current date and time format and its
// description (empty when missing).
bool GetDialogPresetInfo(QString &dateText, QString &description, const QWidget &window, int slot);
// Shows, hides and captions the window's menu items mnLoadFieldValues<i>, mnSaveFieldValues<i>
// and mnDeleteFieldValues<i> (QActions) by the slots saved.
void UpdateDialogPresetMenus(QWidget &window);

}  // namespace qv
