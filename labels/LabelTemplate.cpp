#include "labels/LabelTemplate.h"

#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "framework/db/FieldValue.h"
#include "labels/LabelStocks.h"
#include "labels/PaperTypes.h"

#include <optional>

namespace qv {

namespace {

struct TPaperSize {
    int width;
    int height;
};

// The last paper type with the code counts; the codes that stand on two rows have the same sizes
// there. A negative code is minus the width of a roll, so a width that no paper type lists still
// gives the paper.
TPaperSize StockPaper(int paperCode)
{
    TPaperSize paper = paperCode < 0 ? TPaperSize{-paperCode, -1} : TPaperSize{0, 0};
    for (const TPaperType &type : PaperTypes()) {
        if (type.paperCode == paperCode)
            paper = {type.width, type.height};
    }
    return paper;
}

QString FieldColumn(int slot, const char *suffix)
{
    return QStringLiteral("Field%1").arg(slot) + QLatin1String(suffix);
}

class TFormatColumns {
public:
    explicit TFormatColumns(TDataSet &format) : m_format(format) {}

    void setText(const QString &column, const QString &text)
    {
        TField &field = m_format.fieldByName(column);
        field.setValue(FitFieldValue(text, field.definition()));
    }
    void setNumber(const QString &column, double value)
    {
        m_format.fieldByName(column).setAsFloat(value);
    }
    void setTenths(const QString &column, int tenths) { setNumber(column, tenths / 10.0); }
    void setInteger(const QString &column, int value)
    {
        m_format.fieldByName(column).setAsInteger(value);
    }
    void setBoolean(const QString &column, bool value)
    {
        m_format.fieldByName(column).setAsBoolean(value);
    }

private:
    TDataSet &m_format;
};

// Where the right-hand side of a roll label's ready layout starts, in millimetres; nothing for
// the stocks without one.
std::optional<double> ReadyLayoutRightSide(const TLabelStock &stock)
{
    const QLatin1String name(stock.name);
    if (name == QLatin1String("Bow Label"))
        return 34.0;
    if (name == QLatin1String("Tail Reg."))
        return 21.0;
    return std::nullopt;
}

void ApplyReadyLayout(TFormatColumns &columns, double rightSide, TTemplateRows rows,
                      TTemplateInclude include)
{
    // The top of each pair of fields (1-2, 3-4, 5-6, 7-8) in millimetres, by the number of rows;
    // the pairs at 0 do not print.
    static constexpr double PairTop[3][4] = {
        {3.0, 6.5, 0, 0}, {1.5, 4.5, 7.5, 0}, {1.5, 3.5, 5.5, 7.5}};
    static constexpr int FontSize[3] = {10, 8, 7};
    const int layout = int(rows);
    for (int slot = 1; slot <= 8; ++slot) {
        const bool leftSide = slot % 2 == 1;
        columns.setNumber(FieldColumn(slot, "X"), leftSide ? 1.0 : rightSide);
        columns.setNumber(FieldColumn(slot, "Y"), PairTop[layout][(slot - 1) / 2]);
        columns.setNumber(FieldColumn(slot, "W"), 20.0);
        columns.setInteger(FieldColumn(slot, "Size"), FontSize[layout]);
    }
    columns.setBoolean(QStringLiteral("PrintBarcode"), include == TTemplateInclude::Barcode);
    columns.setNumber(QStringLiteral("BarcodeX"), rightSide);
    columns.setNumber(QStringLiteral("BarcodeY"), 1.0);
    columns.setNumber(QStringLiteral("BarcodeW"), 21.0);
    columns.setNumber(QStringLiteral("BarcodeH"), 10.0);
    columns.setInteger(QStringLiteral("BarcodeType"), 0);
    columns.setBoolean(QStringLiteral("PrintImage"), include == TTemplateInclude::Image);
    columns.setNumber(QStringLiteral("ImageX"), rightSide);
    columns.setNumber(QStringLiteral("ImageY"), 1.0);
    columns.setNumber(QStringLiteral("ImageW"), 10.0);
    columns.setNumber(QStringLiteral("ImageH"), 10.0);
}

}  // namespace

QString TemplateDescription(const TLabelStock &stock, TTemplateRows rows, TTemplateInclude include)
{
    static constexpr const char *RowTexts[] = {N_("Two Rows"), N_("Three Rows"), N_("Four Rows")};
    QString description = QString::fromUtf8(stock.name) + u' ' + _(RowTexts[int(rows)]);
    if (include == TTemplateInclude::Barcode)
        description += u' ' + _("with Barcode");
    else if (include == TTemplateInclude::Image)
        description += u' ' + _("with Image");
    return description;
}

void ApplyLabelTemplate(TDataSet &format, const TLabelStock &stock, TTemplateRows rows,
                        TTemplateInclude include)
{
    TFormatColumns columns(format);
    const TPaperSize paper = StockPaper(stock.paperCode);
    columns.setText(QStringLiteral("Name"), QString::fromUtf8(stock.name));
    columns.setText(QStringLiteral("Description"), TemplateDescription(stock, rows, include));
    columns.setInteger(QStringLiteral("PaperType"), stock.paperCode);
    columns.setTenths(QStringLiteral("PaperWidth"), paper.width);
    // A roll or fanfold has no length of its own: one label makes the page.
    columns.setTenths(QStringLiteral("PaperHeight"),
                      paper.height > 0 ? paper.height : stock.labelHeight);
    // An envelope lies on its long side while its paper type stands upright.
    columns.setInteger(QStringLiteral("Orientation"),
                       QLatin1String(stock.category) == QLatin1String("Envelope") ? 1 : 0);
    columns.setTenths(QStringLiteral("MarginLeft"), stock.leftMargin);
    columns.setTenths(QStringLiteral("MarginTop"), stock.topMargin);
    columns.setTenths(QStringLiteral("Width"), stock.labelWidth);
    columns.setTenths(QStringLiteral("Height"), stock.labelHeight);
    columns.setTenths(QStringLiteral("HorizontalPitch"), stock.horizontalPitch);
    columns.setTenths(QStringLiteral("VerticalPitch"), stock.verticalPitch);
    columns.setInteger(QStringLiteral("NoofColumns"), stock.columns);
    columns.setInteger(QStringLiteral("NoofRows"), stock.rows);

    // The fields 1 to 8 make text rows in pairs; the right one of a pair gives way to a barcode
    // or an image.
    const int textRows = int(rows) + 2;
    for (int slot = 1; slot <= 8; ++slot) {
        const bool inUse = (slot + 1) / 2 <= textRows;
        const bool leftSide = slot % 2 == 1;
        columns.setBoolean(QStringLiteral("PrintField%1").arg(slot),
                           inUse && (leftSide || include == TTemplateInclude::None));
    }

    if (const std::optional<double> rightSide = ReadyLayoutRightSide(stock))
        ApplyReadyLayout(columns, *rightSide, rows, include);
}

}  // namespace qv
