#include "framework/report/ReportXml.h"

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

#include "framework/core/AtomicFile.h"
#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/report/BarcodeView.h"
#include "framework/report/MemoView.h"
#include "framework/report/PictureView.h"
#include "framework/report/ReportDataSet.h"
#include "framework/report/ShapeView.h"

namespace qv {

namespace {

const QLatin1String MasterDataElement("TMasterData");
const QLatin1String MemoElement("TMemoView");
const QLatin1String BarcodeElement("TBarcodeView");
const QLatin1String PictureElement("TPictureView");
const QLatin1String ShapeElement("TShapeView");

template <typename E>
struct NamedValue {
    E value;
    const char *name;
};

const NamedValue<THAlign> HAligns[] = {
    {THAlign::Left, "haLeft"}, {THAlign::Right, "haRight"}, {THAlign::Center, "haCenter"}};
const NamedValue<TViewAlign> ViewAligns[] = {{TViewAlign::None, "baNone"},
                                             {TViewAlign::Client, "baClient"},
                                             {TViewAlign::Bottom, "baBottom"},
                                             {TViewAlign::Width, "baWidth"}};
const NamedValue<TPageOrientation> Orientations[] = {{TPageOrientation::Portrait, "poPortrait"},
                                                     {TPageOrientation::Landscape, "poLandscape"}};
const NamedValue<TZoomMode> ZoomModes[] = {{TZoomMode::Default, "zmDefault"},
                                           {TZoomMode::WholePage, "zmWholePage"},
                                           {TZoomMode::PageWidth, "zmPageWidth"}};
const NamedValue<TStretchMode> StretchModes[] = {{TStretchMode::DontStretch, "smDontStretch"},
                                                 {TStretchMode::MaxHeight, "smMaxHeight"},
                                                 {TStretchMode::ActualHeight, "smActualHeight"}};
const NamedValue<TDisplayFormatKind> FormatKinds[] = {{TDisplayFormatKind::Text, "fkText"},
                                                      {TDisplayFormatKind::Numeric, "fkNumeric"},
                                                      {TDisplayFormatKind::DateTime, "fkDateTime"},
                                                      {TDisplayFormatKind::Boolean, "fkBoolean"}};

template <typename E, size_t N>
QString NameOf(const NamedValue<E> (&table)[N], E value)
{
    for (const NamedValue<E> &entry : table) {
        if (entry.value == value)
            return QString::fromLatin1(entry.name);
    }
    return QString();
}

// The bits of "Font.Style" and "Frame.Typ".
enum FontStyleBit { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum FrameLineBit { ftLeft = 1, ftRight = 2, ftTop = 4, ftBottom = 8 };

int FontStyle(const TReportFont &font)
{
    return (font.bold ? fsBold : 0) | (font.italic ? fsItalic : 0) |
           (font.underline ? fsUnderline : 0) | (font.strikeOut ? fsStrikeOut : 0);
}

int FrameLines(const TReportFrame &frame)
{
    return (frame.left ? ftLeft : 0) | (frame.right ? ftRight : 0) | (frame.top ? ftTop : 0) |
           (frame.bottom ? ftBottom : 0);
}

QByteArray PictureData(const QImage &picture)
{
    if (picture.isNull())
        return QByteArray();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png.toBase64();
}

class XmlReportWriter {
public:
    explicit XmlReportWriter(QIODevice &device) : m_xml(&device) { m_xml.setAutoFormatting(true); }

    // False, with the reason in error, when the report holds an object this form has no element
    // for.
    bool write(const TReport &report, QString &error)
    {
        m_xml.writeStartDocument();
        m_xml.writeStartElement(QLatin1String(XmlReportElement));
        attribute("PrintOptions.Printer", report.printOptions().printer);
        attribute("PrintOptions.Copies", report.printOptions().copies);
        attribute("PrintOptions.ShowDialog", report.printOptions().showDialog);
        attribute("PreviewOptions.ZoomMode", NameOf(ZoomModes, report.previewOptions().zoomMode));
        attribute("PreviewOptions.Zoom", report.previewOptions().zoom);
        for (const auto &page : report.pages()) writePage(*page);
        m_xml.writeEndElement();
        m_xml.writeEndDocument();
        error = m_error;
        return m_error.isEmpty();
    }

private:
    void attribute(const char *name, const QString &value)
    {
        m_xml.writeAttribute(QLatin1String(name), value);
    }
    void attribute(const char *name, const char *value) { attribute(name, QLatin1String(value)); }
    void attribute(const char *name, double value)
    {
        attribute(name, QString::number(value, 'g', QLocale::FloatingPointShortest));
    }
    void attribute(const char *name, int value) { attribute(name, QString::number(value)); }
    void attribute(const char *name, bool value) { attribute(name, value ? "True" : "False"); }

    void writePage(const TReportPage &page)
    {
        m_xml.writeStartElement(QLatin1String(XmlPageElement));
        attribute("Orientation", NameOf(Orientations, page.orientation()));
        attribute("PaperSize", page.paperSize());
        attribute("PaperWidth", page.paperWidth());
        attribute("PaperHeight", page.paperHeight());
        attribute("LeftMargin", page.leftMargin());
        attribute("TopMargin", page.topMargin());
        attribute("RightMargin", page.rightMargin());
        attribute("BottomMargin", page.bottomMargin());
        attribute("Columns", page.columns());
        for (const auto &band : page.bands()) writeBand(*band);
        m_xml.writeEndElement();
    }

    void writeBand(const TReportBand &band)
    {
        if (band.kind() != TBandKind::PageHeader && band.kind() != TBandKind::MasterData) {
            m_error = Format(_("The band %s cannot be saved."), {band.name()});
            return;
        }
        const auto *masterData = dynamic_cast<const TMasterDataBand *>(&band);
        m_xml.writeStartElement(masterData ? MasterDataElement
                                           : QLatin1String(XmlPageHeaderElement));
        attribute("Height", band.height());
        attribute("Width", band.width());
        if (masterData) {
            dataSet(masterData->dataSet());
            attribute("Columns", masterData->columns());
            attribute("ColumnWidth", masterData->columnWidth());
            attribute("ColumnGap", masterData->columnGap());
        }
        for (const auto &object : band.objects()) writeView(*object);
        m_xml.writeEndElement();
    }

    void writeView(const TReportView &view)
    {
        if (const auto *memo = dynamic_cast<const TMemoView *>(&view)) {
            startView(MemoElement, view);
            writeMemo(*memo);
        } else if (const auto *barcode = dynamic_cast<const TBarcodeView *>(&view)) {
            startView(BarcodeElement, view);
            writeBarcode(*barcode);
        } else if (const auto *picture = dynamic_cast<const TPictureView *>(&view)) {
            startView(PictureElement, view);
            attribute("Picture", QString::fromLatin1(PictureData(picture->picture())));
        } else if (const auto *shape = dynamic_cast<const TShapeView *>(&view)) {
            startView(ShapeElement, view);
            color("Color", shape->fillColor());
            frame(shape->frame());
        } else {
            m_error = Format(_("The object %s cannot be saved."), {view.name()});
            return;
        }
        m_xml.writeEndElement();
    }

    void startView(QLatin1String element, const TReportView &view)
    {
        m_xml.writeStartElement(element);
        attribute("Name", view.name());
        attribute("Tag", view.tag());
        attribute("Visible", view.visible());
        attribute("Left", view.left());
        attribute("Top", view.top());
        attribute("Width", view.width());
        attribute("Height", view.height());
        attribute("Align", NameOf(ViewAligns, view.align()));
    }

    void writeMemo(const TMemoView &memo)
    {
        attribute("Text", memo.text());
        dataSet(memo.dataSet());
        attribute("DataField", memo.dataField());
        font(memo.font());
        attribute("HAlign", NameOf(HAligns, memo.hAlign()));
        attribute("WordWrap", memo.wordWrap());
        attribute("StretchMode", NameOf(StretchModes, memo.stretchMode()));
        attribute("DisplayFormat.Kind", NameOf(FormatKinds, memo.displayFormat().kind));
        attribute("DisplayFormat.FormatStr", memo.displayFormat().formatString);
        attribute("ShrinkToFit", memo.shrinkToFit());
        color("Color", memo.fillColor());
        frame(memo.frame());
    }

    void writeBarcode(const TBarcodeView &barcode)
    {
        attribute("BarType", BarcodeTypeIdentifier(barcode.barType()));
        attribute("Text", barcode.text());
        dataSet(barcode.dataSet());
        attribute("DataField", barcode.dataField());
        attribute("ShowText", barcode.showText());
        font(barcode.font());
        attribute("CalcCheckSum", barcode.calcCheckSum());
        attribute("HAlign", NameOf(HAligns, barcode.hAlign()));
        attribute("Rotation", barcode.rotation());
        attribute("Zoom", barcode.zoom());
    }

    void font(const TReportFont &font)
    {
        attribute("Font.Name", font.name);
        attribute("Font.Height", FontSizeToHeight(font.size));
        attribute("Font.Style", FontStyle(font));
    }

    void frame(const TReportFrame &frame)
    {
        attribute("Frame.Typ", FrameLines(frame));
        attribute("Frame.Width", frame.width);
        color("Frame.Color", frame.color);
    }

    // An invalid colour (nothing filled) is written as no attribute.
    void color(const char *name, const QColor &value)
    {
        if (value.isValid())
            attribute(name, value.name(QColor::HexArgb));
    }

    void dataSet(const TReportDataSet *dataSet)
    {
        if (dataSet)
            attribute("DataSet", dataSet->userName());
    }

    QXmlStreamWriter m_xml;
    QString m_error;
};

class XmlReportReader {
public:
    explicit XmlReportReader(const QByteArray &xml) : m_xml(xml) {}

    std::unique_ptr<TReport> read(QString &error)
    {
        auto report = std::make_unique<TReport>();
        if (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String(XmlReportElement))
                readReport(*report);
            else
                m_xml.raiseError(_("The root element is not a report."));
        }
        while (!m_xml.atEnd()) m_xml.readNext();
        if (m_xml.hasError()) {
            error =
                Format(_("%s (line %d, column %d)"),
                       {m_xml.errorString(), int(m_xml.lineNumber()), int(m_xml.columnNumber())});
            return nullptr;
        }
        return report;
    }

private:
    void readReport(TReport &report)
    {
        m_attributes = m_xml.attributes();
        TPrintOptions &print = report.printOptions();
        print.printer = text("PrintOptions.Printer", print.printer);
        print.copies = integer("PrintOptions.Copies", print.copies);
        print.showDialog = boolean("PrintOptions.ShowDialog", print.showDialog);
        TPreviewOptions &preview = report.previewOptions();
        preview.zoomMode = named("PreviewOptions.ZoomMode", ZoomModes, preview.zoomMode);
        preview.zoom = number("PreviewOptions.Zoom", preview.zoom);
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String(XmlPageElement))
                readPage(report.addPage());
            else
                unexpectedElement();
        }
    }

    void readPage(TReportPage &page)
    {
        m_attributes = m_xml.attributes();
        // The orientation first: changing it turns the sizes and margins, which are set after it
        // as they were saved.
        page.setOrientation(named("Orientation", Orientations, page.orientation()));
        page.setPaperSize(integer("PaperSize", page.paperSize()));
        page.setPaperWidth(number("PaperWidth", page.paperWidth()));
        page.setPaperHeight(number("PaperHeight", page.paperHeight()));
        page.setLeftMargin(number("LeftMargin", page.leftMargin()));
        page.setTopMargin(number("TopMargin", page.topMargin()));
        page.setRightMargin(number("RightMargin", page.rightMargin()));
        page.setBottomMargin(number("BottomMargin", page.bottomMargin()));
        page.setColumns(integer("Columns", page.columns()));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == QLatin1String(XmlPageHeaderElement))
                readBand(page.addPageHeader());
            else if (m_xml.name() == MasterDataElement)
                readMasterData(page.addMasterData());
            else
                unexpectedElement();
        }
    }

    void readMasterData(TMasterDataBand &band)
    {
        m_attributes = m_xml.attributes();
        refuseDataSet();
        band.setColumns(integer("Columns", band.columns()));
        band.setColumnWidth(number("ColumnWidth", band.columnWidth()));
        band.setColumnGap(number("ColumnGap", band.columnGap()));
        readBand(band);
    }

    void readBand(TReportBand &band)
    {
        m_attributes = m_xml.attributes();
        band.setHeight(number("Height", band.height()));
        band.setWidth(number("Width", band.width()));
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == MemoElement)
                readMemo(band.addMemo());
            else if (m_xml.name() == BarcodeElement)
                readBarcode(band.addBarcode());
            else if (m_xml.name() == PictureElement)
                readPicture(band.addPicture());
            else if (m_xml.name() == ShapeElement)
                readShape(band.addShape());
            else
                unexpectedElement();
        }
    }

    void readView(TReportView &view)
    {
        m_attributes = m_xml.attributes();
        view.setName(text("Name", view.name()));
        view.setTag(integer("Tag", view.tag()));
        view.setVisible(boolean("Visible", view.visible()));
        view.setLeft(number("Left", view.left()));
        view.setTop(number("Top", view.top()));
        view.setWidth(number("Width", view.width()));
        view.setHeight(number("Height", view.height()));
        view.setAlign(named("Align", ViewAligns, view.align()));
    }

    void readMemo(TMemoView &memo)
    {
        readView(memo);
        memo.setText(text("Text", memo.text()));
        refuseDataSet();
        memo.setDataField(text("DataField", memo.dataField()));
        readFont(memo.font());
        memo.setHAlign(named("HAlign", HAligns, memo.hAlign()));
        memo.setWordWrap(boolean("WordWrap", memo.wordWrap()));
        memo.setStretchMode(named("StretchMode", StretchModes, memo.stretchMode()));
        TDisplayFormat &format = memo.displayFormat();
        format.kind = named("DisplayFormat.Kind", FormatKinds, format.kind);
        format.formatString = text("DisplayFormat.FormatStr", format.formatString);
        memo.setShrinkToFit(boolean("ShrinkToFit", memo.shrinkToFit()));
        memo.setFillColor(color("Color", memo.fillColor()));
        readFrame(memo.frame());
        noChildren();
    }

    void readBarcode(TBarcodeView &barcode)
    {
        readView(barcode);
        const QString type = text("BarType", BarcodeTypeIdentifier(barcode.barType()));
        if (const std::optional<TBarcodeType> known = BarcodeTypeFromIdentifier(type))
            barcode.setBarType(*known);
        else
            invalidValue("BarType", type);
        barcode.setText(text("Text", barcode.text()));
        refuseDataSet();
        barcode.setDataField(text("DataField", barcode.dataField()));
        barcode.setShowText(boolean("ShowText", barcode.showText()));
        readFont(barcode.font());
        barcode.setCalcCheckSum(boolean("CalcCheckSum", barcode.calcCheckSum()));
        barcode.setHAlign(named("HAlign", HAligns, barcode.hAlign()));
        barcode.setRotation(integer("Rotation", barcode.rotation()));
        // Setting the zoom sizes the object to its code; the saved size is what it was given.
        const QRectF box = barcode.rect();
        barcode.setZoom(number("Zoom", barcode.zoom()));
        barcode.setWidth(box.width());
        barcode.setHeight(box.height());
        noChildren();
    }

    void readPicture(TPictureView &picture)
    {
        readView(picture);
        const QByteArray data = QByteArray::fromBase64(text("Picture", QString()).toLatin1());
        if (!data.isEmpty()) {
            QImage image;
            if (image.loadFromData(data, "PNG"))
                picture.setPicture(image);
            else
                invalidValue("Picture", QString());
        }
        noChildren();
    }

    void readShape(TShapeView &shape)
    {
        readView(shape);
        shape.setFillColor(color("Color", shape.fillColor()));
        readFrame(shape.frame());
        noChildren();
    }

    void readFont(TReportFont &font)
    {
        font.name = text("Font.Name", font.name);
        font.size = FontHeightToSize(integer("Font.Height", FontSizeToHeight(font.size)));
        const int style = integer("Font.Style", FontStyle(font));
        font.bold = style & fsBold;
        font.italic = style & fsItalic;
        font.underline = style & fsUnderline;
        font.strikeOut = style & fsStrikeOut;
    }

    void readFrame(TReportFrame &frame)
    {
        const int lines = integer("Frame.Typ", FrameLines(frame));
        frame.left = lines & ftLeft;
        frame.right = lines & ftRight;
        frame.top = lines & ftTop;
        frame.bottom = lines & ftBottom;
        frame.width = number("Frame.Width", frame.width);
        frame.color = color("Frame.Color", frame.color);
    }

    // The data sets an object prints are not part of a saved report.
    void refuseDataSet()
    {
        if (m_attributes.hasAttribute(QLatin1String("DataSet"))) {
            fail(Format(_("The report prints the data set \"%s\", which is not saved with it."),
                        {m_attributes.value(QLatin1String("DataSet")).toString()}));
        }
    }

    void noChildren()
    {
        if (m_xml.readNextStartElement())
            unexpectedElement();
    }

    std::optional<QString> value(const char *name) const
    {
        if (!m_attributes.hasAttribute(QLatin1String(name)))
            return std::nullopt;
        return m_attributes.value(QLatin1String(name)).toString();
    }

    QString text(const char *name, const QString &fallback) const
    {
        return value(name).value_or(fallback);
    }

    double number(const char *name, double fallback)
    {
        const std::optional<QString> found = value(name);
        if (!found)
            return fallback;
        bool ok = false;
        const double result = found->toDouble(&ok);
        if (ok && std::isfinite(result))
            return result;
        invalidValue(name, *found);
        return fallback;
    }

    int integer(const char *name, int fallback)
    {
        const std::optional<QString> found = value(name);
        if (!found)
            return fallback;
        bool ok = false;
        const int result = found->toInt(&ok);
        if (ok)
            return result;
        invalidValue(name, *found);
        return fallback;
    }

    bool boolean(const char *name, bool fallback)
    {
        const std::optional<QString> found = value(name);
        if (!found)
            return fallback;
        if (*found == QLatin1String("True"))
            return true;
        if (*found != QLatin1String("False"))
            invalidValue(name, *found);
        return false;
    }

    template <typename E, size_t N>
    E named(const char *name, const NamedValue<E> (&table)[N], E fallback)
    {
        const std::optional<QString> found = value(name);
        if (!found)
            return fallback;
        for (const NamedValue<E> &entry : table) {
            if (*found == QLatin1String(entry.name))
                return entry.value;
        }
        invalidValue(name, *found);
        return fallback;
    }

    QColor color(const char *name, const QColor &fallback)
    {
        const std::optional<QString> found = value(name);
        if (!found)
            return fallback;
        const QColor result = QColor::fromString(*found);
        if (!result.isValid())
            invalidValue(name, *found);
        return result;
    }

    void invalidValue(const char *name, const QString &found)
    {
        fail(Format(_("The attribute %s of %s has the invalid value \"%s\"."),
                    {QString::fromLatin1(name), m_xml.name().toString(), found}));
    }

    void unexpectedElement()
    {
        fail(Format(_("The element %s is not expected here."), {m_xml.name().toString()}));
    }

    // Only the first error counts: it ends the reading.
    void fail(const QString &message)
    {
        if (!m_xml.hasError())
            m_xml.raiseError(message);
    }

    QXmlStreamReader m_xml;
    QXmlStreamAttributes m_attributes;
};

}  // namespace

QByteArray ReportToXml(const TReport &report, QString &error)
{
    QByteArray xml;
    QBuffer buffer(&xml);
    buffer.open(QIODevice::WriteOnly);
    if (!XmlReportWriter(buffer).write(report, error))
        return QByteArray();
    return xml;
}

bool SaveReportToXml(const TReport &report, const QString &path, QString &error)
{
    QString reason;
    const QByteArray xml = ReportToXml(report, reason);
    if (xml.isEmpty()) {
        error = Format(_("The report cannot be saved as \"%s\": %s"), {path, reason});
        return false;
    }
    if (!WriteFileAtomically(path, xml, reason)) {
        error = Format(_("The report cannot be saved as \"%s\": %s"), {path, reason});
        return false;
    }
    return true;
}

std::unique_ptr<TReport> ReportFromXml(const QByteArray &xml, QString &error)
{
    return XmlReportReader(xml).read(error);
}

std::unique_ptr<TReport> LoadReportFromXml(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = Format(_("The report \"%s\" cannot be read: %s"), {path, file.errorString()});
        return nullptr;
    }
    QString reason;
    std::unique_ptr<TReport> report = ReportFromXml(file.readAll(), reason);
    if (!report)
        error = Format(_("The report \"%s\" cannot be read: %s"), {path, reason});
    return report;
}

}  // namespace qv
