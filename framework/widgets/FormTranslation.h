#pragma once

class QWidget;

namespace qv {

// Selects the text language of the "Language" setting: French for 2, else English.
void SetLanguage();

// Translates the texts of a window and its controls and actions (captions, titles, hints) in one
// text domain. The texts as designed are kept, so translating again after a language change starts
// from them, in the language then selected.
void TranslateForm(QWidget *form, const char *domain);

}  // namespace qv
