#pragma once

#include <QString>

namespace qv {

// What the main window lends the item rules and the scanner: its item editors.
class ItemEditorHost {
public:
    virtual ~ItemEditorHost() = default;

    // A new item starts in the item-code editor.
    virtual void focusItemCode() = 0;
    // Types the text into the window's focused editor, over its selection, as the user would; the
    // clipboard is left alone. Nothing when none of the window's editors has the focus.
    virtual void insertIntoFocusedEditor(const QString &text) = 0;
};

}  // namespace qv
