/*
 * Mirrors a format record's per-slot field columns into a grid data set that holds one row per
 * slot, and back again. MirroredColumns pairs each grid column with a format-column pattern that
 * FormatColumn fills with the slot number. Rows are found by their RecId through GoToSlot, and a
 * slot with no row is skipped. Copying into the grid edits and posts each row; copying back puts
 * the format into edit mode and does not post it.
 */
#include "labels/FormatFieldGrid.h"

#include "framework/db/DataSet.h"

namespace qv {

namespace {

// A grid column and the format column it mirrors ("%1" is the slot number).
struct MirroredColumn {
    const char *gridField;
    const char *formatColumn;
};

// For slot 3, {"Left", "Field%1X"} pairs the grid's Left with the format's Field3X; the order here
// is the order values are written.
constexpr MirroredColumn MirroredColumns[] = {
    {"Print", "PrintField%1"},     {"Field", "Field%1"},         {"Format", "Field%1Format"},
    {"Left", "Field%1X"},          {"Top", "Field%1Y"},          {"Width", "Field%1W"},
    {"Alignment", "Field%1Align"}, {"FontName", "Field%1Font"},  {"FontSize", "Field%1Size"},
    {"Bold", "Field%1Bold"},       {"Italic", "Field%1Italic"},  {"Underline", "Field%1Underline"},
    {"Strike", "Field%1Strike"},   {"FitToPrint", "Field%1Fit"},
};

QString FormatColumn(const MirroredColumn &column, int slot)
{
    // arg puts the decimal slot in place of "%1": slot 12 gives "Field12Format".
    return QString::fromLatin1(column.formatColumn).arg(slot);
}

bool GoToSlot(TDataSet &grid, int slot)
{
    // locate moves the grid's current row; false when no row has this RecId.
    return grid.locate(QStringLiteral("RecId"), {slot});
}

}  // namespace

TTableDef FieldGridTableDef()
{
    using K = TFieldKind;
    const auto field = [](const char *name, K kind, int units = 0) {
        return TFieldDef{QLatin1String(name), QString(), kind, units, 0, QVariant(), false};
    };
    // The grid's column names must match the gridField entries above and the names the delegate
    // tests (Print, Field, Left, Top, Width, Alignment, FontName, RecId).
    return TTableDef{
        QStringLiteral("FieldGrid"),
        QString(),
        {field("RecId", K::AutoInc), field("Print", K::Boolean), field("Field", K::ShortString, 40),
         field("Format", K::ShortString, 40), field("Left", K::Double), field("Top", K::Double),
         field("Width", K::Double), field("Alignment", K::Int16),
         field("FontName", K::ShortString, 40), field("FontSize", K::Int32),
         field("Bold", K::Boolean), field("Italic", K::Boolean), field("Underline", K::Boolean),
         field("Strike", K::Boolean), field("FitToPrint", K::Boolean)},
        {}};
}

void AppendFieldGridRows(TDataSet &grid)
{
    for (int slot = 1; slot <= FieldSlotCount; ++slot) {
        // RecId is left to its AutoInc field; Print starts as false rather than empty.
        grid.append();
        grid.fieldByName(QStringLiteral("Print")).setAsBoolean(false);
        grid.post();
    }
    // The grid is left on its first row, slot 1's row when appended into an empty table.
    grid.first();
}

void CopyFormatToFieldGrid(const TDataSet &format, TDataSet &grid)
{
    for (int slot = 1; slot <= FieldSlotCount; ++slot) {
        // A missing row leaves that slot's format columns unread.
        if (!GoToSlot(grid, slot))
            continue;
        grid.edit();
        for (const MirroredColumn &column : MirroredColumns)
            grid.fieldByName(QLatin1String(column.gridField))
                .setValue(format.fieldByName(FormatColumn(column, slot)).value());
        grid.post();
    }
    grid.first();
}

void CopyFieldGridRowToFormat(const TDataSet &grid, TDataSet &format)
{
    // The slot comes from the row's RecId: a row with RecId 16 or 0 is ignored.
    const int slot = grid.fieldByName(QStringLiteral("RecId")).asInteger();
    if (slot < 1 || slot > FieldSlotCount)
        return;
    // Only a browsing format is put into edit mode, so an edit already pending is kept; the format
    // is not posted here.
    if (format.state() == TDataSetState::Browse)
        format.edit();
    for (const MirroredColumn &column : MirroredColumns)
        format.fieldByName(FormatColumn(column, slot))
            .setValue(grid.fieldByName(QLatin1String(column.gridField)).value());
}

void CopyFieldGridToFormat(TDataSet &grid, TDataSet &format)
{
    // Edit mode is entered without checking the state, unlike in the single-row copy.
    format.edit();
    for (int slot = 1; slot <= FieldSlotCount; ++slot) {
        // GoToSlot moves the grid's current row, hence the non-const grid and the return to its
        // first row.
        if (!GoToSlot(grid, slot))
            continue;
        for (const MirroredColumn &column : MirroredColumns)
            format.fieldByName(FormatColumn(column, slot))
                .setValue(grid.fieldByName(QLatin1String(column.gridField)).value());
    }
    grid.first();
}

}  // namespace qv
