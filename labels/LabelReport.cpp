#include "labels/LabelReport.h"
#include "labels/FormatLimits.h"
#include "labels/LabelLayout.h"
#include "labels/LabelZoom.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>

#include "framework/core/Format.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/report/BarcodeView.h"
#include "framework/report/DisplayFormat.h"
#include "framework/report/MemoView.h"
#include "framework/report/PictureView.h"
#include "framework/report/RecordDataSet.h"
#include "framework/report/ReportError.h"
#include "framework/report/ReportPreparation.h"
#include "framework/report/ReportPreviewer.h"
#include "framework/report/ReportUnits.h"
#include "labels/LabelTables.h"
#include "labels/ProductSettings.h"

namespace qv {

namespace {

// The format's columns of one field slot, named once for every build.
struct SlotColumns {
    QString print, field, format, align, x, y, w, font, size, fit, bold, italic, underline, strike;
};

const SlotColumns &ColumnsOfSlot(int slot)
{
    static const std::array<SlotColumns, 15> columns = [] {
        std::array<SlotColumns, 15> result;
        for (int n = 1; n <= 15; ++n) {
            const auto name = [n](const char *pattern) {
                return QString::fromLatin1(pattern).arg(n);
            };
            result[size_t(n - 1)] = {
                name("PrintField%1"),     name("Field%1"),       name("Field%1Format"),
                name("Field%1Align"),     name("Field%1X"),      name("Field%1Y"),
                name("Field%1W"),         name("Field%1Font"),   name("Field%1Size"),
                name("Field%1Fit"),       name("Field%1Bold"),   name("Field%1Italic"),
                name("Field%1Underline"), name("Field%1Strike"),
            };
        }
        return result;
    }();
    return columns.at(size_t(slot - 1));
}

// The printer of the format's label-printer slot; a slot outside 0 to 4 is the system's default
// printer.
QString LabelPrinterName(int slot)
{
    if (slot < 0 || slot >= int(AppSystemSettings.LabelPrinter.size()))
        return QString();
    return AppSystemSettings.LabelPrinter[size_t(slot)];
}

// The fields of a label item that the label's objects can print.
const QStringList &LabelItemFieldNames()
{
    static const QStringList names = [] {
        QStringList result;
        for (const TFieldDef &field : LabelsTableDef().Fields) result << field.Name;
        return result;
    }();
    return names;
}

// The display format from a field's format text: its first letter chooses the kind, the rest is
// the format string (not used by the text kind).
void ApplyFieldFormat(TDisplayFormat &format, const QString &formatText)
{
    const QChar kind = formatText.front().toUpper();
    if (kind == QLatin1Char('B'))
        format.kind = TDisplayFormatKind::Boolean;
    else if (kind == QLatin1Char('D'))
        format.kind = TDisplayFormatKind::DateTime;
    else if (kind == QLatin1Char('N'))
        format.kind = TDisplayFormatKind::Numeric;
    else if (kind == QLatin1Char('T'))
        format.kind = TDisplayFormatKind::Text;
    if (kind != QLatin1Char('T'))
        format.formatString = formatText.mid(1);
}

}  // namespace

TBarcodeType BarcodeTypeForCode(const QString &code)
{
    const bool digitsOnly = !code.isEmpty() && std::all_of(code.cbegin(), code.cend(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
    bool inRange = false;
    if (digitsOnly)
        code.toLongLong(&inRange);
    if (!inRange)
        return TBarcodeType::Code39;
    switch (code.size()) {
        case 12:
            return TBarcodeType::UPC_A;
        case 13:
            return TBarcodeType::EAN13;
        default:
            return TBarcodeType::Code128C;
    }
}

TLabelFieldSettings TLabelFieldSettings::read(const TReportRecord &format, int slot)
{
    const SlotColumns &columns = ColumnsOfSlot(slot);
    TLabelFieldSettings field;
    field.dataField = format.text(columns.field);
    field.formatText = format.text(columns.format);
    field.alignment = format.integer(columns.align);
    field.x = format.number(columns.x);
    field.y = format.number(columns.y);
    field.w = format.number(columns.w);
    field.fontName = format.text(columns.font);
    field.fontSize = format.integer(columns.size);
    field.fit = format.boolean(columns.fit);
    field.bold = format.boolean(columns.bold);
    field.italic = format.boolean(columns.italic);
    field.underline = format.boolean(columns.underline);
    field.strike = format.boolean(columns.strike);
    return field;
}

TLabelReport::TLabelReport(TReportPreviewer &preview) : m_preview(preview) {}

void TLabelReport::BuildLabelReport(const TReportRecord &format, const TReportRecord &item)
{
    if (m_doNotUpdateLabel)
        return;
    m_doNotUpdateLabel = true;
    const auto resetGuard = qScopeGuard([this] { m_doNotUpdateLabel = false; });
    // Until this build succeeds there is no label: the previous item's must not be printed.
    m_prepared.reset();
    m_refusal.clear();
    try {
        const QStringList errors = buildAndPrepare(TFormatWithinLimits(format), item);
        if (errors.isEmpty())
            showLabel();
        else
            refuseLabel(item, errors);
    } catch (...) {
        m_prepared.reset();
        m_preview.showPreparedReport(nullptr);
        throw;
    }
}

QStringList TLabelReport::buildAndPrepare(const TReportRecord &format, const TReportRecord &item)
{
    m_report.clear();
    m_item = &m_report.addDataSet(
        std::make_unique<TRecordDataSet>(LabelDataSetName, item, LabelItemFieldNames()));
    try {
        design(format);
    } catch (const EReportError &error) {
        return {error.message()};
    }
    TPrepareResult result = PrepareReport(m_report);
    m_prepared = std::move(result.report);
    return result.errors;
}

void TLabelReport::design(const TReportRecord &format)
{
    m_switches = {format.boolean(QStringLiteral("PrintImage")),
                  format.boolean(QStringLiteral("PrintBarcode")),
                  format.integer(QStringLiteral("BarcodeType")),
                  format.text(QStringLiteral("Barcode"))};
    m_report.printOptions().printer =
        LabelPrinterName(format.integer(QStringLiteral("DefaultPrinter")));
    if (m_switches.printImage || m_switches.printBarcode)
        m_report.setBeforePrint([this](TReportView &sender) { LabelBeforePrint(sender); });

    // The right margin leaves no printable width: the objects stand at their own positions and
    // the band's columns. Orientation acts on the printer only.
    TReportPage &page = m_report.addPage();
    const double paperWidth = format.number(QStringLiteral("PaperWidth"));
    page.setPaperSize(format.integer(QStringLiteral("PaperType")));
    page.setPaperWidth(paperWidth);
    page.setPaperHeight(format.number(QStringLiteral("PaperHeight")));
    page.setTopMargin(format.number(QStringLiteral("MarginTop")));
    page.setLeftMargin(format.number(QStringLiteral("MarginLeft")));
    page.setRightMargin(paperWidth - format.number(QStringLiteral("MarginLeft")));

    TMasterDataBand &band = page.addMasterData();
    band.setHeight(MmToReportUnits(format.number(QStringLiteral("Height"))));
    band.setDataSet(m_item);
    band.setColumns(format.integer(QStringLiteral("NoofColumns")));
    band.setColumnWidth(MmToReportUnits(format.number(QStringLiteral("Width"))));

    for (int slot = 1; slot <= 15; ++slot) {
        if (format.boolean(ColumnsOfSlot(slot).print))
            AddLabelFieldMemo(band, TLabelFieldSettings::read(format, slot));
    }
    if (m_switches.printBarcode)
        addBarcode(band, format);
    if (m_switches.printImage)
        addPicture(band, format);
}

void TLabelReport::AddLabelFieldMemo(TMasterDataBand &band, const TLabelFieldSettings &field)
{
    TMemoView &memo = band.addMemo();
    memo.setLeft(MmToReportUnits(field.x));
    memo.setTop(MmToReportUnits(field.y));
    memo.setWidth(MmToReportUnits(field.w));
    memo.setText(field.dataField);
    memo.setDataField(field.dataField);
    memo.setDataSet(m_item);
    TReportFont &font = memo.font();
    font.name = field.fontName;
    font.size = field.fontSize;
    memo.setTag(field.fit ? 1 : 0);
    memo.setShrinkToFit(field.fit);
    memo.setHAlign(AlignmentFromCode(field.alignment));
    font.bold = field.bold;
    font.italic = field.italic;
    font.underline = field.underline;
    font.strikeOut = field.strike;
    if (field.dataField.contains(QLatin1Char('\r'))) {
        memo.setWordWrap(true);
        memo.setStretchMode(TStretchMode::MaxHeight);
    } else {
        memo.setWordWrap(false);
        memo.setStretchMode(TStretchMode::DontStretch);
        memo.setHeight(-1.4 * font.height());
    }
    if (!field.formatText.isEmpty())
        ApplyFieldFormat(memo.displayFormat(), field.formatText);
}

void TLabelReport::addBarcode(TMasterDataBand &band, const TReportRecord &format)
{
    TBarcodeView &barcode = band.addBarcode();
    barcode.setRotation(int(Round(format.number(QStringLiteral("BarcodeAngle")))));
    barcode.setLeft(MmToReportUnits(format.number(QStringLiteral("BarcodeX"))));
    barcode.setTop(MmToReportUnits(format.number(QStringLiteral("BarcodeY"))));
    barcode.setDataField(QStringLiteral("Barcode"));
    barcode.setDataSet(m_item);
    // With the automatic type the object keeps its own (Code128C) until the item chooses one, so
    // the bars are measured as the format preview measures them.
    if (m_switches.barcodeType != -1) {
        const std::optional<TBarcodeType> type = BarcodeTypeFromOrdinal(m_switches.barcodeType);
        if (!type) {
            throw EReportError(Format(_("The barcode type %d of the format is unknown."),
                                      {m_switches.barcodeType}));
        }
        barcode.setBarType(*type);
    }
    barcode.setShowText(format.boolean(QStringLiteral("BarcodeText")));
    barcode.font().size = format.integer(QStringLiteral("BarcodeTextSize"));
    barcode.font().name = format.text(QStringLiteral("BarcodeTextFont"));
    barcode.setCalcCheckSum(format.boolean(QStringLiteral("BarcodeChecksum")));
    barcode.setHAlign(AlignmentFromCode(format.integer(QStringLiteral("BarcodeAlign"))));

    FitBarcodeToBox(barcode, MmToReportUnits(format.number(QStringLiteral("BarcodeW"))),
                    MmToReportUnits(format.number(QStringLiteral("BarcodeH"))));
}

void TLabelReport::addPicture(TMasterDataBand &band, const TReportRecord &format)
{
    TPictureView &picture = band.addPicture();
    picture.setLeft(MmToReportUnits(format.number(QStringLiteral("ImageX"))));
    picture.setTop(MmToReportUnits(format.number(QStringLiteral("ImageY"))));
    picture.setWidth(MmToReportUnits(format.number(QStringLiteral("ImageW"))));
    picture.setHeight(MmToReportUnits(format.number(QStringLiteral("ImageH"))));
}

void TLabelReport::LabelBeforePrint(TReportView &sender)
{
    if (m_switches.printImage) {
        if (auto *picture = dynamic_cast<TPictureView *>(&sender)) {
            const QString fileName = m_item->text(QStringLiteral("ImageFile"));
            if (fileName.isEmpty()) {
                picture->clear();
                picture->setHeight(0);
            } else {
                picture->loadFromFile(fileName);
            }
        }
    }
    if (m_switches.printBarcode) {
        if (auto *barcode = dynamic_cast<TBarcodeView *>(&sender)) {
            barcode->setVisible(!m_item->text(QStringLiteral("Barcode")).isEmpty());
            if (m_switches.barcodeType == -1) {
                if (m_switches.barcodeField.isEmpty()) {
                    throw EReportError(
                        _("The barcode type is automatic, but the format has no "
                          "\"Barcode Field\" to choose it by: choose one on the "
                          "\"Barcode/Image Details\" page of the label formats."));
                }
                const std::optional<QVariant> code = m_item->fieldValue(m_switches.barcodeField);
                if (!code) {
                    throw EReportError(Format(_("The barcode type is chosen by the item field "
                                                "\"%s\", which label items do not have."),
                                              {m_switches.barcodeField}));
                }
                barcode->setBarType(BarcodeTypeForCode(ValueText(*code)));
            }
        }
    }
}

void TLabelReport::showLabel()
{
    m_preview.showPreparedReport(m_prepared);
    m_preview.setZoomMode(ZoomModeFromSetting(ProductSettings.InitialLabelZoomMode));
    if (m_preview.zoomMode() == TZoomMode::Default)
        m_preview.setZoom(ProductSettings.InitialLabelZoom / 100.0);
}

void TLabelReport::refuseLabel(const TReportRecord &item, const QStringList &errors)
{
    m_preview.showPreparedReport(nullptr);
    m_refusal =
        Format(_("The label of item \"%s\" (number %s) cannot be printed:"),
               {item.text(QStringLiteral("ItemCode")), item.text(QStringLiteral("LabelNo"))}) +
        QLatin1Char('\n') + errors.join(QLatin1Char('\n'));
}

}  // namespace qv
