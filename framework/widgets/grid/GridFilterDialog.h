#pragma once

class QWidget;

namespace qv {

class TscxGrid;

// The grid's filter builder: a value for each shown column, which the rows' texts must contain
// and their other values equal, as in the grid's filter row (letter case counts unless the grid
// filters case-insensitively). OK applies them, "Clear" removes the filter; false when the user
// cancelled.
bool ShowGridFilterDialog(TscxGrid &grid, QWidget *parent);

}  // namespace qv
