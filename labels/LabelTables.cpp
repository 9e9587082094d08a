#include "labels/LabelTables.h"

namespace qv {

namespace {

// Adds fields in order; the builders read like the table layouts they define.
class FieldList {
public:
    explicit FieldList(TTableDef &table) : m_table(table) {}

    FieldList &add(const QString &name, TFieldKind kind, int units, int decimals,
                   const QVariant &fallback = QVariant(), const QString &description = QString())
    {
        m_table.Fields.push_back({name, description, kind, units, decimals, fallback, false});
        return *this;
    }

private:
    TTableDef &m_table;
};

QString numbered(const char *pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n);
}

using K = TFieldKind;

}  // namespace

TTableDef DefaultsTableDef()
{
    TTableDef table{DefaultsTableName, QStringLiteral("Label System Defaults"), {}, {}};
    FieldList fields(table);
    fields.add("UseWeight", K::Boolean, 0, 0, false).add("DefMultiplier", K::Double, 10, 2);
    for (int n = 1; n <= 5; ++n) fields.add(numbered("ReplaceField%1", n), K::Int16, 10, 0, 0);
    fields.add("ReplaceMask1", K::ShortString, 40, 0, QStringLiteral("0.00gr (10kt)"))
        .add("ReplaceMask2", K::ShortString, 40, 0, QStringLiteral("$,0.00"))
        .add("PriceRoundup", K::Currency, 16, 0, 0.01)
        .add("PriceRemove", K::Currency, 16, 0, 0.0);
    for (int n = 1; n <= 15; ++n)
        fields.add(numbered("Field%1", n), K::ShortString, 20, 0, QString(""));
    fields.add("DataVersion", K::Double, 0, 0, QVariant(), QStringLiteral("Data Version"))
        .add("ProgVersion", K::Double, 0, 0, QVariant(), QStringLiteral("Prog Version"));
    return table;
}

TTableDef LabelsTableDef()
{
    TTableDef table{LabelsTableName, QStringLiteral("Label Details File"), {}, {}};
    FieldList fields(table);
    fields.add("LabelNo", K::AutoInc, 10, 0)
        .add("ItemCode", K::ShortString, 15, 0)
        .add("Description", K::ShortString, 40, 0)
        .add("Weight", K::Double, 0, 0)
        .add("Multiplier", K::Double, 0, 0);
    for (int n = 1; n <= 15; ++n) fields.add(numbered("Field%1", n), K::ShortString, 40, 0);
    fields.add("Barcode", K::ShortString, 40, 0).add("ImageFile", K::ShortString, 80, 0);

    using C = TTextCollation;
    table.Indexes = {
        {QStringLiteral("Label Number"), true, {{QStringLiteral("LabelNo"), C::None, false}}},
        {QStringLiteral("Item Code"),
         false,
         {{QStringLiteral("ItemCode"), C::CaseSensitive, false}}},
        {QStringLiteral("Description"),
         false,
         {{QStringLiteral("Description"), C::IgnoreCase, false}}},
    };
    return table;
}

TTableDef FormatsTableDef()
{
    TTableDef table{FormatsTableName, QStringLiteral("Label Format File"), {}, {}};
    FieldList fields(table);
    fields.add("RecID", K::AutoInc, 10, 0)
        .add("Type", K::Char, 1, 0)
        .add("Name", K::ShortString, 10, 0)
        .add("Description", K::ShortString, 40, 0);
    for (int n = 1; n <= 15; ++n) fields.add(numbered("Field%1", n), K::ShortString, 40, 0);
    fields.add("Barcode", K::ShortString, 40, 0)
        .add("Image", K::ShortString, 80, 0)
        .add("Width", K::Double, 10, 2)
        .add("Height", K::Double, 10, 2)
        .add("MarginLeft", K::Double, 10, 2)
        .add("MarginTop", K::Double, 10, 2)
        .add("VerticalPitch", K::Double, 10, 2)
        .add("HorizontalPitch", K::Double, 0, 2)
        .add("PaperWidth", K::Double, 10, 2)
        .add("PaperHeight", K::Double, 10, 2)
        .add("NoofColumns", K::Int32, 10, 0)
        .add("NoofRows", K::Int32, 10, 0)
        .add("Orientation", K::Byte, 3, 0)
        .add("PaperType", K::Int32, 10, 0)
        .add("DoNotOverrideDriver", K::Boolean, 0, 0, false);
    for (int n = 1; n <= 15; ++n) {
        fields.add(numbered("PrintField%1", n), K::Boolean, 0, 0, false)
            .add(numbered("Field%1X", n), K::Double, 10, 2)
            .add(numbered("Field%1Y", n), K::Double, 10, 2)
            .add(numbered("Field%1W", n), K::Double, 10, 2)
            .add(numbered("Field%1Align", n), K::Int8, 3, 0)
            .add(numbered("Field%1Font", n), K::ShortString, 40, 0)
            .add(numbered("Field%1Size", n), K::Int32, 10, 0, 8);
        // The third group has always stored Bold before Fit; existing tables depend on it.
        if (n == 3) {
            fields.add(numbered("Field%1Bold", n), K::Boolean, 0, 0, false)
                .add(numbered("Field%1Fit", n), K::Boolean, 0, 0, false);
        } else {
            fields.add(numbered("Field%1Fit", n), K::Boolean, 0, 0, false)
                .add(numbered("Field%1Bold", n), K::Boolean, 0, 0, false);
        }
        fields.add(numbered("Field%1Italic", n), K::Boolean, 0, 0, false)
            .add(numbered("Field%1Underline", n), K::Boolean, 0, 0, false)
            .add(numbered("Field%1Strike", n), K::Boolean, 0, 0, false);
    }
    fields.add("PrintBarcode", K::Boolean, 0, 0, false)
        .add("BarcodeX", K::Double, 10, 2)
        .add("BarcodeY", K::Double, 10, 2)
        .add("BarcodeW", K::Double, 10, 2)
        .add("BarcodeH", K::Double, 10, 2)
        .add("BarcodeAlign", K::Int8, 3, 0, 0)
        .add("BarcodeType", K::Int8, 3, 0, 0)
        .add("BarcodeAngle", K::Double, 0, 0, 0.0)
        .add("BarcodeChecksum", K::Boolean, 0, 0, false)
        .add("BarcodeText", K::Boolean, 0, 0, false)
        .add("BarcodeTextSize", K::Int32, 10, 0, 8)
        .add("BarcodeTextFont", K::ShortString, 40, 0, QStringLiteral("Times New Roman"))
        .add("PrintImage", K::Boolean, 0, 0, false)
        .add("ImageF", K::ShortString, 40, 0)
        .add("ImageX", K::Double, 10, 2)
        .add("ImageY", K::Double, 10, 2)
        .add("ImageW", K::Double, 10, 2)
        .add("ImageH", K::Double, 10, 2)
        .add("ImageCenter", K::Boolean, 0, 0, false);
    for (int n = 1; n <= 15; ++n) fields.add(numbered("Field%1Format", n), K::ShortString, 40, 0);
    fields.add("DefaultPrinter", K::Int8, 3, 0, 0)
        .add("Username", K::ShortString, 20, 0)
        .add("DateModified", K::DateTime, 0, 0);

    table.Indexes = {
        {QStringLiteral("Name"), false, {{QStringLiteral("Type")}, {QStringLiteral("Name")}}},
        {QStringLiteral("Description"),
         false,
         {{QStringLiteral("Type")}, {QStringLiteral("Description")}}},
    };
    return table;
}

std::optional<TTableDef> GetTableDictionary(TDatabase &, const QString &tableName)
{
    using Builder = TTableDef (*)();
    // The order in which the tables are listed; the first name that matches wins.
    static const std::pair<const char *, Builder> tables[] = {
        {DefaultsTableName, &DefaultsTableDef},
        {FormatsTableName, &FormatsTableDef},
        {LabelsTableName, &LabelsTableDef},
    };
    for (const auto &[name, build] : tables) {
        if (!tableName.isEmpty() &&
            tableName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return build();
    }
    return std::nullopt;
}

}  // namespace qv
