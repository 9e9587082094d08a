#pragma once

#include <QString>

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

// Records the source text of a text the program sets itself (key as TranslateForm names it:
// "text", "title", "toolTip", "tab<n>"), so that TranslateForm translates it again after a
// language change. Returns the text translated for showing now.
QString DesignText(QObject *object, const char *key, const QString &source);

}  // namespace qv
