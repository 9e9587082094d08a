#include "labels/FormatRecordRules.h"

#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "labels/FormatFieldGrid.h"
#include "labels/PaperTypes.h"

#include <cmath>

namespace qv {

namespace {

void SetFloat(TDataSet &format, const QString &column, double value)
{
    format.fieldByName(column).setAsFloat(value);
}

QString Slot(const char *pattern, int slot)
{
    return QString::fromLatin1(pattern).arg(slot);
}

// A paper length in tenths of a millimetre differs from the format's millimetres.
bool Differs(const TDataSet &format, const char *column, int tenths)
{
    return tenths > 0 &&
           std::abs(format.fieldByName(QLatin1String(column)).asFloat() - tenths / 10.0) > 0.009;
}

}  // namespace

void SetNewFormatDefaults(TDataSet &format)
{
    for (int slot = 1; slot <= FieldSlotCount; ++slot) {
        SetFloat(format, Slot("Field%1X", slot), 0);
        SetFloat(format, Slot("Field%1Y", slot), 0);
        SetFloat(format, Slot("Field%1W", slot), 120);
        format.fieldByName(Slot("Field%1Align", slot)).setAsInteger(0);
        format.fieldByName(Slot("Field%1Size", slot)).setAsInteger(8);
        format.fieldByName(Slot("Field%1Font", slot)).setAsString(QStringLiteral("Arial"));
    }
    const struct {
        const char *column;
        double value;
    } boxes[] = {{"BarcodeX", 0}, {"BarcodeY", 0}, {"BarcodeW", 80}, {"BarcodeH", 40},
                 {"ImageX", 0},   {"ImageY", 0},   {"ImageW", 40},   {"ImageH", 40}};
    for (const auto &box : boxes) SetFloat(format, QLatin1String(box.column), box.value);
}

void CheckFormatSizes(const TDataSet &format)
{
    const auto zero = [&](const char *column) {
        return format.fieldByName(QLatin1String(column)).asFloat() == 0;
    };
    if (zero("PaperWidth") || zero("PaperHeight"))
        throw EFormatRefused(N_("Paper width or height cannot be zero."));
    if (zero("Width") || zero("Height"))
        throw EFormatRefused(N_("Label width or height cannot be zero."));
}

TPaperSizeEditors PaperSizeEditorsFor(const TPaperType &paper)
{
    return {paper.width <= 0, paper.height <= 0};
}

TPaperSizeEditors ApplyPaperType(TDataSet &format, const TPaperType &paper)
{
    if (Differs(format, "PaperWidth", paper.width) ||
        Differs(format, "PaperHeight", paper.height)) {
        format.edit();
        if (paper.width > 0)
            SetFloat(format, QStringLiteral("PaperWidth"), paper.width / 10.0);
        if (paper.height > 0)
            SetFloat(format, QStringLiteral("PaperHeight"), paper.height / 10.0);
    }
    return PaperSizeEditorsFor(paper);
}

}  // namespace qv
