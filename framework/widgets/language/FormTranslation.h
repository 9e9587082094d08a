#pragma once

#include <QString>

class QAbstractButton;
class QObject;
class QWidget;

namespace qv {

// Selects the text language of the "Language" setting: French for 2, else English.
void SetLanguage();

// Translates the texts of a window and its controls and actions (captions, titles, tool tips,
// place-holders, tab texts, menus, combo-box items) in one text domain, falling back on the other
// domains for a text that domain does not know. The texts as designed are kept on each object the
// first time, so translating again after a language change starts from them, in the language then
// selected, and a switch back shows the design texts exactly. Data-bound controls, controls marked
// with SetTranslationIgnored and the colour names among combo-box items keep their texts.
void TranslateForm(QWidget *form, const char *domain);

// The object's texts (and a combo box's items) are data, never translated: skin, printer or
// format names, for instance.
void SetTranslationIgnored(QObject *object);

// The user's language switch: "Language" := language (1 English, 2 French), the button of the
// chosen language shown down and the other up, then every open window retranslated and the main
// window's sort status shown again (posted, so it happens once this command returns).
void SwitchLanguage(int language, QAbstractButton &english, QAbstractButton &french);

}  // namespace qv
