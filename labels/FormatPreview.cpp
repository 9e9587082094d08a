/*
 * Builds a one-label report from the editor's control values and the current format record,
 * prepares it and hands it to the previewer. BuildFormatPreview clears the previous report and
 * adds the page. It then adds a page-header band the size of the label, holding a background in
 * the button colour, a slot-number tag and a memo for each printed field, and the barcode.
 * addLabelOutline sets m_band, which the later adders use, so it must run before them. Fields show
 * texts made by FieldPreviewText, and the barcode shows one made by PreviewBarcodeText. m_prepared
 * and the previewer change only after preparation succeeds.
 */
#include "labels/FormatPreview.h"

#include <QGuiApplication>
#include <QPalette>

#include "framework/core/Format.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "framework/report/BarcodeView.h"
#include "framework/report/MemoView.h"
#include "framework/report/ReportError.h"
#include "framework/report/ReportPreparation.h"
#include "framework/report/ReportPreviewer.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ShapeView.h"
#include "labels/DataSetRecord.h"
#include "labels/LabelLayout.h"
#include "labels/LabelReport.h"

namespace qv {

namespace {

// One PrintField column is checked for each slot, 1 to 15.
constexpr int FieldSlots = 15;

bool IsAsciiDigit(QChar c)
{
    // Only ASCII 0 to 9, not the other Unicode digits that QChar::isDigit accepts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The ordinal -1 is the controls' default barcodeType.
TBarcodeType PreviewBarcodeType(int ordinal)
{
    // Each item's code chooses the automatic type; without an item the preview shows Code128C.
    if (ordinal == -1)
        return TBarcodeType::Code128C;
    const std::optional<TBarcodeType> type = BarcodeTypeFromOrdinal(ordinal);
    // The exception leaves BuildFormatPreview before preparation, so the shown preview stays as it
    // was.
    if (!type)
        throw EReportError(Format(_("The barcode type %d of the format is unknown."), {ordinal}));
    return *type;
}

}  // namespace

QString PreviewBarcodeText(TBarcodeType type, bool checksum)
{
    using T = TBarcodeType;
    switch (type) {
        case T::Code_2_5_Interleaved:
            // Interleaved 2 of 5 pairs its digits, check digit included.
            return checksum ? QStringLiteral("1234567") : QStringLiteral("12345678");
        case T::EAN8:
            // Seven digits, one fewer than the eight of an EAN-8 symbol, whose last digit is its
            // check digit.
            return QStringLiteral("1234567");
        case T::UPC_E0:
        case T::UPC_E1:
            return QStringLiteral("123456");
        case T::UPC_Supp2:
            return QStringLiteral("12");
        case T::UPC_Supp5:
            return QStringLiteral("12345");
        case T::EAN128:
        case T::EAN128A:
        case T::EAN128B:
        case T::EAN128C:
            // "(10)" is a GS1 application identifier (batch or lot) in front of the data.
            return QStringLiteral("(10)12345678");
        default:
            return QStringLiteral("12345678");
    }
}

QString FieldPreviewText(const QString &fieldName, const QString &displayFormat)
{
    if (fieldName.isEmpty())
        return displayFormat;
    if (displayFormat.isEmpty())
        return fieldName;
    // The display format loses its first character; the digit test still reads the full string, so
    // "X%8.2f" formats "%8.2f" with the sample number and "X%s" formats "%s" with the field's
    // name.
    const QString formatString = displayFormat.mid(1);
    const qsizetype percent = displayFormat.indexOf(QLatin1Char('%'));
    if (percent >= 0 && percent + 1 < displayFormat.size() &&
        IsAsciiDigit(displayFormat[percent + 1]))
        return Format(formatString, {PreviewSampleNumber});
    return Format(formatString, {fieldName});
}

TFormatPreview::TFormatPreview(TReportPreviewer &preview) : m_preview(preview) {}

bool TFormatPreview::BuildFormatPreview(const TFormatPreviewControls &controls,
                                        const TDataSet &formats,
                                        const TPreviewFrameLines &frameLines)
{
    // m_band stays null until addLabelOutline creates the band.
    m_report.clear();
    m_band = nullptr;
    m_frameLines = frameLines;
    // Set before preparing and read back afterwards for the previewer.
    m_report.previewOptions().zoomMode = TZoomMode::WholePage;
    // On this return, m_report holds the page, but neither m_prepared nor the previewer changes.
    if (!addPage(controls) || formats.isEmpty())
        return false;

    addLabelOutline(controls);
    // Values are read from the format table's current record.
    const TDataSetRecord format(formats);
    for (int slot = 1; slot <= FieldSlots; ++slot) {
        if (!format.boolean(QStringLiteral("PrintField%1").arg(slot)))
            continue;
        const TLabelFieldSettings field = TLabelFieldSettings::read(format, slot);
        // FieldPreviewText may throw here, before anything is prepared.
        AddPreviewFieldMemo(slot, FieldPreviewText(field.dataField, field.formatText), field);
    }
    if (controls.printBarcode)
        addBarcode(controls);

    TPrepareResult result = PrepareReport(m_report);
    if (!result.succeeded())
        return false;
    // The previous prepared report is replaced only after a successful preparation.
    m_prepared = std::move(result.report);
    m_preview.showPreparedReport(m_prepared);
    m_preview.setZoomMode(m_report.previewOptions().zoomMode);
    return true;
}

bool TFormatPreview::addPage(const TFormatPreviewControls &controls)
{
    TReportPage &page = m_report.addPage();
    const bool landscape = controls.orientation == 1;
    // The page as the label prints: the printer turns a landscape format's paper a quarter, and
    // the label stands at the format's margins from the top left corner of the paper so turned.
    // The turn of a new page comes first, so that it moves none of the margins set below.
    page.setOrientation(landscape ? TPageOrientation::Landscape : TPageOrientation::Portrait);
    page.setPaperSize(CustomPaperSize);
    // Landscape swaps the sides: a 210 x 297 mm paper with orientation 1 gives a page 297 wide and
    // 210 high.
    const double pageWidth = landscape ? controls.paperHeight : controls.paperWidth;
    page.setPaperWidth(pageWidth);
    page.setPaperHeight(landscape ? controls.paperWidth : controls.paperHeight);
    page.setTopMargin(controls.top);
    page.setLeftMargin(controls.left);
    // Whatever is right of the last column of labels.
    page.setRightMargin(pageWidth - controls.boxWidth - controls.left -
                        controls.pitchHorz * double(Round(controls.columns - 1)));
    page.setColumns(int(Round(controls.columns)));
    // Only the room after the left and top margins is tested; the right margin computed above is
    // not checked.
    return page.paperWidth() - page.leftMargin() > 0 && page.paperHeight() - page.topMargin() > 0;
}

void TFormatPreview::addLabelOutline(const TFormatPreviewControls &controls)
{
    // The band goes on the page addPage has just added, sized to one label in report units.
    TReportBand &band = m_report.pages().back()->addPageHeader();
    band.setHeight(MmToReportUnits(controls.boxHeight));
    band.setWidth(MmToReportUnits(controls.boxWidth));
    m_band = &band;

    TShapeView &background = band.addShape();
    background.setAlign(TViewAlign::Client);
    // Client alignment takes effect now, with the band's size, so the shape covers the whole
    // label.
    background.alignInBand(QSizeF(band.width(), band.height()));
    const QColor buttonFace = QGuiApplication::palette().color(QPalette::Button);
    background.setFillColor(buttonFace);
    // The frame has the fill colour, so any frame drawn does not show against the background.
    background.frame().color = buttonFace;
}

void TFormatPreview::AddPreviewFieldMemo(int slot, const QString &sampleText,
                                         const TLabelFieldSettings &field)
{
    // The number tag's memo is added before the field's own memo.
    addNumberTag(slot, field);

    TMemoView &memo = m_band->addMemo();
    memo.setLeft(MmToReportUnits(field.x));
    memo.setTop(MmToReportUnits(field.y));
    memo.setWidth(MmToReportUnits(field.w));
    memo.setText(sampleText);
    TReportFont &font = memo.font();
    font.size = field.fontSize;
    font.name = field.fontName;
    memo.setTag(slot);
    memo.setHAlign(AlignmentFromCode(field.alignment));
    font.bold = field.bold;
    font.italic = field.italic;
    font.underline = field.underline;
    font.strikeOut = field.strike;
    // Set after the font's size, name and styles, because the height is derived from
    // font.height().
    memo.setHeight(-1.3 * font.height());
    memo.setWordWrap(false);
    TReportFrame &frame = memo.frame();
    frame.left = m_frameLines.left;
    frame.top = m_frameLines.top;
    frame.bottom = m_frameLines.bottom;
    frame.right = m_frameLines.right;
}

void TFormatPreview::addNumberTag(int slot, const TLabelFieldSettings &field)
{
    // A 2 mm box from 1.5 mm left of the field to 0.5 mm into it.
    TMemoView &number = m_band->addMemo();
    number.setLeft(MmToReportUnits(field.x - 1.5));
    number.setTop(MmToReportUnits(field.y));
    number.setWidth(MmToReportUnits(2));
    number.setText(QString::number(slot));
    number.font().size = 5;
    number.font().name = QStringLiteral("Arial Narrow");
    number.setHAlign(THAlign::Right);
    number.setHeight(-1.4 * number.font().height());
    number.setWordWrap(false);
}

void TFormatPreview::addBarcode(const TFormatPreviewControls &controls)
{
    TBarcodeView &barcode = m_band->addBarcode();
    barcode.setLeft(MmToReportUnits(controls.barLeft));
    barcode.setTop(MmToReportUnits(controls.barTop));
    barcode.setBarType(PreviewBarcodeType(controls.barcodeType));
    barcode.setText(PreviewBarcodeText(barcode.barType(), controls.checkSum));
    barcode.setShowText(controls.barShowText);
    // Texts that are not whole numbers count as 0, as the editors let anything be typed.
    barcode.font().size = controls.barTextSize.toInt();
    barcode.font().name = controls.barTextFont;
    // "90" gives 90; text that is not a whole number gives 0.
    barcode.setRotation(controls.angle.toInt());
    barcode.setCalcCheckSum(controls.checkSum);
    barcode.setHAlign(AlignmentFromCode(controls.barcodeAlignment));
    // Fitting runs after the type, text, font and rotation are set.
    FitBarcodeToBox(barcode, MmToReportUnits(controls.barWidth),
                    MmToReportUnits(controls.barHeight));
    // 90 stays clear of the field memos' tags, which are 1 to 15.
    barcode.setTag(PreviewBarcodeTag);
}

}  // namespace qv
