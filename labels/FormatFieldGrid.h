#pragma once

#include "framework/db/TableDef.h"

namespace qv {

class TDataSet;

// A format holds its fifteen text fields in fifteen groups of columns; the editor shows them as
// the fifteen rows of a table of their own, row n (RecId n) for field n.
inline constexpr int FieldSlotCount = 15;

TTableDef FieldGridTableDef();

// Appends the fifteen empty rows to the open, empty grid table, posting each one.
void AppendFieldGridRows(TDataSet &grid);

// Copies the format's fifteen field groups into the grid's rows, each row edited and posted, and
// leaves the grid on its first row.
void CopyFormatToFieldGrid(const TDataSet &format, TDataSet &grid);

// The grid's current row into its slot's columns of the format, which goes into edit mode.
void CopyFieldGridRowToFormat(const TDataSet &grid, TDataSet &format);
// Copies the grid's rows into the format's field columns, the format put into edit mode, and
// leaves the grid on its first row.
void CopyFieldGridToFormat(TDataSet &grid, TDataSet &format);

}  // namespace qv
