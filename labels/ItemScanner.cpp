#include "labels/ItemScanner.h"

#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "labels/ItemEditorHost.h"

namespace qv {

ScannerModeLook ScannerModeLookFor(bool editMode, bool connected)
{
    if (!connected)
        return {editMode ? 35 : 34, _("No Scanner"), _("No barcode scanner is connected")};
    if (editMode)
        return {35, _("Edit Mode"), _("Barcode Scanner is in Edit Mode")};
    return {34, _("Search Mode"), _("Barcode Scanner is in Search Mode")};
}

ItemScanner::ItemScanner(TDataSet &items, ItemEditorHost &host, const bool &messageSound)
    : m_items(items), m_host(host), m_messageSound(messageSound)
{
}

void ItemScanner::ScannerDataReceived(const QString &code)
{
    if (m_editMode) {
        m_host.insertIntoFocusedEditor(code);
        return;
    }
    if (!m_items.locate(QStringLiteral("ItemCode"), {code}))
        ShowInfoBox(code, _("Item does not exist."), m_messageSound);
}

}  // namespace qv
