#pragma once

#include <QString>

namespace qv {

class TGridView;
class TStatusBar;

// The sort and filter texts of a window's status bar. Panel 2 shows filteredText or
// unfilteredText (an empty one leaves it). A column with a sort indicator is named in panel 1 and
// moved to the first position, and the result is true; otherwise panel 1 names the table's
// current index by the caption of its first field's column, and the result is false.
bool ShowSortStatus(TGridView &view, TStatusBar *statusBar, const QString &filteredText,
                    const QString &unfilteredText);

// Puts the column first when the view's table is ordered by its index number indexNo (from 0).
void SyncIndexColumn(TGridView &view, int indexNo, int column);

}  // namespace qv
