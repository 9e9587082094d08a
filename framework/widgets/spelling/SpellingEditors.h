#pragma once

#include <memory>

class QWidget;

namespace qv {

class TSpellChecker;

// Checks spelling as one types in the text editors of window (one-line editors of free text and
// the multi-line editors): words the checker does not know are underlined with a wavy red line,
// and the editor's context menu on such a word offers the checker's suggestions above its usual
// entries; choosing one replaces the word as if typed. Editors of numbers, dates and passwords,
// read-only editors and the editors inside spin and combo boxes are left alone. An editor is
// bound once however often this runs; nothing is bound while the checker has no dictionary. The
// editors share the checker, so it lasts as long as they do.
void AttachSpelling(QWidget *window, const std::shared_ptr<const TSpellChecker> &checker);

}  // namespace qv
