/*
 * Lists the bounded numeric columns of a format, grouped by part, and walks them in the editor's
 * order. It finds the first out-of-range number the format prints, and it clamps such numbers when
 * a stored format is read. ForEachPartAndSlot visits field columns once per slot 1 to 15 and the
 * other parts once with slot 0. FirstNumberBeyondLimits and the lookup table LimitsByColumn both
 * use this walk. TFormatWithinLimits wraps another record and passes its values through, except
 * that a non-null bounded value outside its limits comes back at the nearer limit, in its original
 * type.
 */
#include "labels/FormatLimits.h"

#include "framework/core/Format.h"
#include "framework/core/NumberRoutines.h"
#include "framework/core/Translation.h"
#include "labels/FormatFieldGrid.h"

#include <QHash>

#include <algorithm>
#include <span>

namespace qv {

namespace {

// A bounded column, under the caption the editor shows it with; "%1" in a field's column stands
// for its slot.
struct TBoundedColumn {
    const char *column;
    // The limits are the inline constexpr objects of the header, so the pointers that
    // LimitsByColumn keeps to them stay valid.
    const TFormatNumberLimits &limits;
    const char *caption;
};

// Several columns share a caption, for example both margins report as "Margins"; within a part,
// the order here is the order of the checks.
constexpr TBoundedColumn DimensionColumns[] = {
    {"MarginLeft", LengthLimits, N_("Margins")},   {"MarginTop", LengthLimits, N_("Margins")},
    {"Width", LengthLimits, N_("Layout")},         {"Height", LengthLimits, N_("Layout")},
    {"VerticalPitch", LengthLimits, N_("Pitch")},  {"HorizontalPitch", LengthLimits, N_("Pitch")},
    {"PaperWidth", LengthLimits, N_("Paper")},     {"PaperHeight", LengthLimits, N_("Paper")},
    {"NoofColumns", CellCountLimits, N_("Cells")}, {"NoofRows", CellCountLimits, N_("Cells")},
};
constexpr TBoundedColumn FieldColumns[] = {
    {"Field%1X", LengthLimits, N_("Left")},
    {"Field%1Y", LengthLimits, N_("Top")},
    {"Field%1W", LengthLimits, N_("Width")},
    {"Field%1Size", FontSizeLimits, N_("Size")},
};
constexpr TBoundedColumn BarcodeColumns[] = {
    {"BarcodeX", LengthLimits, N_("Left")},          {"BarcodeY", LengthLimits, N_("Top")},
    {"BarcodeW", LengthLimits, N_("Width")},         {"BarcodeH", LengthLimits, N_("Height")},
    {"BarcodeTextSize", FontSizeLimits, N_("Size")},
};
constexpr TBoundedColumn ImageColumns[] = {
    {"ImageX", LengthLimits, N_("Left")},
    {"ImageY", LengthLimits, N_("Top")},
    {"ImageW", LengthLimits, N_("Width")},
    {"ImageH", LengthLimits, N_("Height")},
};

// The parts of a format in the order the editor shows them, each with the switch that prints it
// (none for the dimensions, which always count).
struct TBoundedPart {
    TFormatPart part;
    // Views of the static arrays above.
    std::span<const TBoundedColumn> columns;
    // A pattern filled per slot like the column names; null for the dimensions, which have no
    // switch.
    const char *printSwitch;
};

// This order sets which breach is reported first.
constexpr TBoundedPart BoundedParts[] = {
    {TFormatPart::Dimensions, DimensionColumns, nullptr},
    {TFormatPart::Field, FieldColumns, "PrintField%1"},
    {TFormatPart::Barcode, BarcodeColumns, "PrintBarcode"},
    {TFormatPart::Image, ImageColumns, "PrintImage"},
};

QString ColumnName(const char *pattern, int slot)
{
    // Slot 0 leaves the pattern untouched, so arg is never called on a name without "%1"; slot 4
    // turns "Field%1Size" into "Field4Size".
    return slot == 0 ? QString::fromLatin1(pattern) : QString::fromLatin1(pattern).arg(slot);
}

// Every field's part once per slot, every other part once (slot 0).
template <typename Visit>
void ForEachPartAndSlot(Visit visit)
{
    for (const TBoundedPart &part : BoundedParts) {
        if (part.part != TFormatPart::Field) {
            visit(part, 0);
            continue;
        }
        for (int slot = 1; slot <= FieldSlotCount; ++slot) visit(part, slot);
    }
}

bool Beyond(const TFormatNumberLimits &limits, double value)
{
    // The limits are inclusive: 1000 is within and 1000.1 is beyond; NaN fails both comparisons
    // and so is not beyond.
    return value < limits.lowest || value > limits.highest;
}

// The limits of each bounded column, by its name in lower case.
const QHash<QString, const TFormatNumberLimits *> &LimitsByColumn()
{
    // The table is built once, on the first call, and holds 79 entries: 10 dimensions, 4 columns
    // for each of 15 slots, 5 barcode columns and 4 image columns. Lower-case keys make the lookup
    // ignore letter case.
    static const QHash<QString, const TFormatNumberLimits *> limits = [] {
        QHash<QString, const TFormatNumberLimits *> byColumn;
        ForEachPartAndSlot([&](const TBoundedPart &part, int slot) {
            for (const TBoundedColumn &column : part.columns)
                byColumn.insert(ColumnName(column.column, slot).toLower(), &column.limits);
        });
        return byColumn;
    }();
    return limits;
}

}  // namespace

QString TFormatNumberBreach::heading() const
{
    // N_ only marks the caption; _ translates it here, in the language shown at the time of the
    // call.
    return RangeErrorText(_(caption), true, true, limits.lowest, limits.highest,
                          QString::fromLatin1(limits.displayFormat));
}

QString TFormatNumberBreach::place() const
{
    // Dimensions break to the text after the switch, which also serves a value outside the enum.
    switch (part) {
        case TFormatPart::Dimensions:
            break;
        case TFormatPart::Field:
            // Slot 7 gives "Label Details", a line break, then "Field 7", each translated.
            return _("Label Details") + QLatin1Char('\n') + Format(_("Field %d"), {slot});
        case TFormatPart::Barcode:
            return _("Barcode/Image Details") + QLatin1Char('\n') + _("Print Barcode");
        case TFormatPart::Image:
            return _("Barcode/Image Details") + QLatin1Char('\n') + _("Print Image");
    }
    return _("Label Dimension");
}

std::optional<TFormatNumberBreach> FirstNumberBeyondLimits(const TReportRecord &format)
{
    std::optional<TFormatNumberBreach> breach;
    ForEachPartAndSlot([&](const TBoundedPart &part, int slot) {
        // Once a breach is found, the remaining visits return at once. A part whose switch is off
        // is skipped: PrintField5 false skips slot 5's four columns.
        if (breach || (part.printSwitch && !format.boolean(ColumnName(part.printSwitch, slot))))
            return;
        for (const TBoundedColumn &column : part.columns) {
            const QString name = ColumnName(column.column, slot);
            if (Beyond(column.limits, format.number(name))) {
                // The slot is 0 for parts other than fields.
                breach = TFormatNumberBreach{name, column.limits, column.caption, part.part, slot};
                return;
            }
        }
    });
    return breach;
}

std::optional<QVariant> TFormatWithinLimits::fieldValue(const QString &name) const
{
    std::optional<QVariant> value = m_format.fieldValue(name);
    // A missing or null value passes through unchanged.
    if (!value || value->isNull())
        return value;
    const TFormatNumberLimits *limits = LimitsByColumn().value(name.toLower());
    // Unbounded columns and values within their limits keep their original type.
    if (!limits || !Beyond(*limits, value->toDouble()))
        return value;
    // A font size of 5000 reads as 1000; a length of -2500 reads as -1000.
    QVariant bounded = std::clamp(value->toDouble(), limits->lowest, limits->highest);
    // Converting back to the stored value's type keeps an integer column reading as an integer.
    bounded.convert(value->metaType());
    return bounded;
}

}  // namespace qv
