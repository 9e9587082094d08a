#pragma once

#include <QString>

namespace qv {

class ItemEditorHost;
class TDataSet;

// How the scanner-mode button shows a mode.
struct ScannerModeLook {
    int ImageIndex;
    QString Caption;
    QString Hint;
};

// The look of the button for the mode, or that no scanner is connected while the one opened has
// gone away; the texts are translated.
ScannerModeLook ScannerModeLookFor(bool editMode, bool connected);

// What the main window does with a scanned code. In search mode (the start) the code finds the
// item with that item code; in edit mode it is typed into the window's focused editor.
class ItemScanner {
public:
    // messageSound is the message-sound switch of the system preferences, read at each box.
    ItemScanner(TDataSet &items, ItemEditorHost &host, const bool &messageSound);

    // The scanner-mode command.
    void toggleScannerMode() { m_editMode = !m_editMode; }
    bool ScannerEditMode() const { return m_editMode; }

    // The main window's answer to WM_SCANNERDATA. Search mode moves to the first item whose code
    // equals the scanned one exactly (letter case counts) or says "Item does not exist.", leaving
    // the current item as it was.
    void ScannerDataReceived(const QString &code);

private:
    TDataSet &m_items;
    ItemEditorHost &m_host;
    const bool &m_messageSound;
    bool m_editMode = false;
};

}  // namespace qv
