/*
 * Turns a report saved by the designer back into a label format's layout columns.
 * ReadBackDesignedReport saves the report as XML in a temporary folder. ReadDesignedLayout then
 * walks from the root to the first page and its first page-header band, collecting the tagged
 * objects into a TDesignedLayout. ApplyDesignedLayout converts every column value before writing
 * any of them, so a failure leaves the record untouched. Lengths pass through
 * FormatLengthFromReportUnits and font heights through FontHeightToSize on the way in.
 */
#include "labels/DesignerReadBack.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <utility>

#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "framework/db/FieldConversion.h"
#include "framework/report/BarcodeType.h"
#include "framework/report/ReportFont.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ReportXml.h"
#include "labels/FormatPreview.h"

namespace qv {

namespace {

// Names match whatever their case, so "tag" matches "Tag".
bool IsNamed(QStringView name, const char *wanted)
{
    return name.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0;
}

// The attributes of one object, looked up without regard to case; an absent one is empty.
class ObjectAttributes {
public:
    explicit ObjectAttributes(QXmlStreamAttributes attributes) : m_attributes(std::move(attributes))
    {
    }

    // This is a linear scan: if the XML repeats a name in another case, the first attribute wins.
    std::optional<QString> find(const char *name) const
    {
        for (const QXmlStreamAttribute &attribute : m_attributes) {
            if (IsNamed(attribute.qualifiedName(), name))
                return attribute.value().toString();
        }
        return std::nullopt;
    }
    // An absent attribute and an empty one read the same here; only find tells them apart.
    QString text(const char *name) const { return find(name).value_or(QString()); }

    // Saved numbers always have a "."; they are read the same way whatever the user's locale.
    double decimal(const char *name) const
    {
        bool ok = false;
        const double value = text(name).toDouble(&ok);
        // Text that does not parse, or that parses to infinity or NaN, gives 0.
        return ok && std::isfinite(value) ? value : 0;
    }
    // toInt gives 0 for text that is not a whole number, such as "1.5".
    int whole(const char *name) const { return text(name).toInt(); }
    double length(const char *name) const { return FormatLengthFromReportUnits(decimal(name)); }
    int fontSize() const { return FontHeightToSize(whole("Font.Height")); }

private:
    QXmlStreamAttributes m_attributes;
};

// This comparison is case-sensitive. Any other value, including haLeft, an absent one or
// "HACENTER", gives 0 (left).
int AlignmentCode(const QString &hAlign)
{
    if (hAlign == QLatin1String("haCenter"))
        return 1;
    if (hAlign == QLatin1String("haRight"))
        return 2;
    return 0;
}

TDesignedField ReadFieldObject(int slot, const ObjectAttributes &object)
{
    TDesignedField field;
    field.slot = slot;
    field.x = object.length("Left");
    field.y = object.length("Top");
    field.w = object.length("Width");
    field.fontName = object.text("Font.Name");
    field.fontSize = object.fontSize();
    field.alignment = AlignmentCode(object.text("HAlign"));
    // The style is a sum of 1 bold, 2 italic, 4 underline and 8 strike-out.
    int style = object.whole("Font.Style");
    field.strike = style >= 8;
    if (field.strike)
        style -= 8;
    field.underline = style >= 4;
    if (field.underline)
        style -= 4;
    field.italic = style >= 2;
    if (field.italic)
        style -= 2;
    field.bold = style == 1;
    return field;
}

TDesignedBarcode ReadBarcodeObject(const ObjectAttributes &object)
{
    TDesignedBarcode barcode;
    barcode.x = object.length("Left");
    barcode.y = object.length("Top");
    barcode.w = object.length("Width");
    barcode.h = object.length("Height");
    if (const std::optional<TBarcodeType> type = BarcodeTypeFromIdentifier(object.text("BarType")))
        barcode.type = int(*type);
    // The engine shows the text unless told otherwise.
    barcode.showText =
        object.find("ShowText").value_or(QStringLiteral("True")) == QLatin1String("True");
    barcode.fontName = object.text("Font.Name");
    barcode.fontSize = object.fontSize();
    barcode.angle = object.decimal("Rotation");
    return barcode;
}

void ReadBandObjects(QXmlStreamReader &xml, TDesignedLayout &layout)
{
    while (xml.readNextStartElement()) {
        const ObjectAttributes object(xml.attributes());
        // The element is skipped whole before the tag test, so nested children are never read as
        // band objects and the reader stands at the next sibling.
        xml.skipCurrentElement();
        // Only objects with a Tag attribute count; a Tag that is present but not numeric reads as
        // 0 and falls in neither range.
        if (!object.find("Tag"))
            continue;
        const int tag = object.whole("Tag");
        // A repeated slot tag adds a second entry for the same slot, whose columns are then set
        // last; a later barcode replaces an earlier one.
        if (tag >= 1 && tag <= 15)
            layout.fields.push_back(ReadFieldObject(tag, object));
        else if (tag == PreviewBarcodeTag)
            layout.barcode = ReadBarcodeObject(object);
    }
}

// Reads the children of the current element up to its end; true when one was named so, and
// read is called on the first of them only.
template <typename Read>
bool ReadFirstChildNamed(QXmlStreamReader &xml, const char *name, Read read)
{
    // found limits read to one call. Every other child, whether it has the name or not, is skipped
    // whole, so the reader ends at the parent's end element.
    bool found = false;
    while (xml.readNextStartElement()) {
        if (!found && IsNamed(xml.name(), name)) {
            found = true;
            read();
        } else {
            xml.skipCurrentElement();
        }
    }
    return found;
}

// The format's columns and the values the layout gives them, in the order they are set.
std::vector<std::pair<QString, QVariant>> ColumnValues(const TDesignedLayout &layout)
{
    std::vector<std::pair<QString, QVariant>> values;
    for (const TDesignedField &field : layout.fields) {
        // Example: slot 3 gives Field3X, Field3Y, Field3W and so on.
        const auto column = [&field](const char *pattern) {
            return QString::fromLatin1(pattern).arg(field.slot);
        };
        values.insert(values.end(), {
                                        {column("Field%1X"), field.x},
                                        {column("Field%1Y"), field.y},
                                        {column("Field%1W"), field.w},
                                        {column("Field%1Font"), field.fontName},
                                        {column("Field%1Size"), field.fontSize},
                                        {column("Field%1Align"), field.alignment},
                                        {column("Field%1Strike"), field.strike},
                                        {column("Field%1Underline"), field.underline},
                                        {column("Field%1Italic"), field.italic},
                                        {column("Field%1Bold"), field.bold},
                                    });
    }
    if (const std::optional<TDesignedBarcode> &barcode = layout.barcode) {
        values.insert(values.end(), {
                                        {QStringLiteral("BarcodeX"), barcode->x},
                                        {QStringLiteral("BarcodeY"), barcode->y},
                                        {QStringLiteral("BarcodeW"), barcode->w},
                                        {QStringLiteral("BarcodeH"), barcode->h},
                                        {QStringLiteral("BarcodeText"), barcode->showText},
                                        {QStringLiteral("BarcodeTextFont"), barcode->fontName},
                                        {QStringLiteral("BarcodeTextSize"), barcode->fontSize},
                                        {QStringLiteral("BarcodeAngle"), barcode->angle},
                                    });
        // The BarcodeType column is only written when the saved type was recognised.
        if (barcode->type)
            values.emplace_back(QStringLiteral("BarcodeType"), *barcode->type);
    }
    return values;
}

std::optional<TDesignedLayout> ReadSavedLayout(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error =
            Format(_("The designed report \"%s\" cannot be read: %s"), {path, file.errorString()});
        return std::nullopt;
    }
    // readAll takes the whole file, and any parse failure reports through the same error.
    return ReadDesignedLayout(file.readAll(), error);
}

std::optional<TDesignedLayout> ReadLayoutOfReport(const TReport &report, QString &error)
{
    // The QTemporaryDir removes itself and the saved file when it goes out of scope, which is
    // after the read-back.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        error = Format(_("No temporary folder can be made: %s"), {folder.errorString()});
        return std::nullopt;
    }
    const QString path = folder.filePath(QStringLiteral("Label.xml"));
    if (!SaveReportToXml(report, path, error))
        return std::nullopt;
    return ReadSavedLayout(path, error);
}

}  // namespace

double FormatLengthFromReportUnits(double value)
{
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return std::nearbyint(value * 10 / ReportUnitsPerMm) / 10;
}

std::optional<TDesignedLayout> ReadDesignedLayout(const QByteArray &xml, QString &error)
{
    QXmlStreamReader reader(xml);
    TDesignedLayout layout;
    bool bandFound = false;
    // This moves onto the root, whatever its name. The page must be a direct child of the root,
    // and the band a direct child of that page.
    if (reader.readNextStartElement()) {
        ReadFirstChildNamed(reader, XmlPageElement, [&] {
            bandFound = ReadFirstChildNamed(reader, XmlPageHeaderElement,
                                            [&] { ReadBandObjects(reader, layout); });
        });
    }
    while (!reader.atEnd()) reader.readNext();
    if (reader.hasError()) {
        error = Format(_("The designed report is not readable XML: %s (line %d)"),
                       {reader.errorString(), int(reader.lineNumber())});
        return std::nullopt;
    }
    if (!bandFound) {
        error = _("The designed report has no label band.");
        return std::nullopt;
    }
    return layout;
}

bool ApplyDesignedLayout(const TDesignedLayout &layout, TDataSet &format, QString &error)
{
    // Every value is converted before the first one is set, so a refusal changes nothing.
    std::vector<std::pair<TField *, QVariant>> changes;
    try {
        for (const auto &[column, value] : ColumnValues(layout)) {
            // A missing column or a value that cannot be converted leaves through the catch before
            // any value is set, and its message becomes the error.
            TField &field = format.fieldByName(column);
            changes.emplace_back(&field, ConvertFieldValue(value, field.definition()));
        }
        // An empty layout reports success without putting the record into edit mode.
        if (changes.empty())
            return true;
        // edit() is called only once every value has converted; a record already editing or
        // inserting keeps its state.
        if (format.state() != TDataSetState::Edit && format.state() != TDataSetState::Insert)
            format.edit();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    // Values are set in ColumnValues order: each slot's columns in turn, then the barcode's.
    for (const auto &[field, value] : changes) field->setValue(value);
    return true;
}

bool ReadBackDesignedReport(const TReport &report, TDataSet &format)
{
    QString error;
    const std::optional<TDesignedLayout> layout = ReadLayoutOfReport(report, error);
    // error carries whichever step failed first; ApplyDesignedLayout runs only when a layout was
    // read.
    if (layout && ApplyDesignedLayout(*layout, format, error))
        return true;
    ShowErrorBox(_("The designer's result could not be read."),
                 Format(_("The label format keeps its previous layout.\n%s"), {error}), true);
    return false;
}

}  // namespace qv
