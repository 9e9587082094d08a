#pragma once

#include <QString>

#include <vector>

namespace qv {

class IniFile;

// What a grid keeps of a view between sessions: per column, found by its exact name, where it
// stands, how wide it is, whether it shows and how it sorts; and the grid's two switches.
struct TGridLayout {
    enum class TSortOrder { None, Ascending, Descending };
    struct Column {
        QString Name;
        int Position = 0;
        int Width = 0;
        bool Visible = true;
        TSortOrder SortOrder = TSortOrder::None;

        bool operator==(const Column &other) const = default;
    };
    std::vector<Column> Columns;
    bool LockGrid = false;
    bool CaseInsensitive = false;

    // nullptr when no column has that name; "Code" never stands for "ItemCode".
    const Column *column(const QString &name) const;
    bool operator==(const TGridLayout &other) const = default;
};

// The layout is kept under the view name: its switches in the section of that name, each column
// in a section of the view name, "/" and the column name. Values are written the way the layout
// reset (ResetGridLayoutFile) edits them.
void WriteGridLayout(IniFile &ini, const QString &viewName, const TGridLayout &layout);
// An absent view reads as a layout without columns.
TGridLayout ReadGridLayout(const IniFile &ini, const QString &viewName);

// The whole stored file with one view's layout written; a failure leaves the file as it was and
// returns false with the reason in `error`.
bool StoreGridLayout(const QString &path, const QString &viewName, const TGridLayout &layout,
                     QString &error);
TGridLayout LoadGridLayout(const QString &path, const QString &viewName);

// The layout as it would be restored after ResetGridLayoutFile: unsorted and ungrouped. Worked
// out in memory, so it needs no room on the disk.
TGridLayout ResetGridLayout(const TGridLayout &layout);

}  // namespace qv
