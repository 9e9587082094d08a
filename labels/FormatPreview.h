#pragma once

#include <QString>

#include <memory>

#include "framework/report/BarcodeType.h"
#include "framework/report/Report.h"

namespace qv {

class TDataSet;
class TReportPreviewer;
struct TLabelFieldSettings;
struct TPreparedReport;

// The values the format editor's controls show for the current format: the page, the label's
// outline and the barcode of the preview come from them. Lengths are millimetres.
struct TFormatPreviewControls {
    double paperWidth = 0;
    double paperHeight = 0;
    int orientation = 0;  // 1 landscape, any other portrait
    double left = 0;      // margins
    double top = 0;
    double boxWidth = 0;  // the label
    double boxHeight = 0;
    double pitchHorz = 0;
    double columns = 0;
    bool printBarcode = false;
    double barLeft = 0;
    double barTop = 0;
    double barWidth = 0;
    double barHeight = 0;
    int barcodeType = -1;  // -1: the type chosen by each item's code
    bool barShowText = false;
    QString barTextSize;  // as typed: a whole number of points
    QString barTextFont;
    QString angle;  // as shown: "0", "90", "180" or "270"
    bool checkSum = false;
    int barcodeAlignment = 0;
};

// Which lines the preview draws along the edges of each field.
struct TPreviewFrameLines {
    bool left = false;
    bool top = false;
    bool bottom = false;
    bool right = false;
};

// The number that numeric display formats are shown with.
inline constexpr double PreviewSampleNumber = 999999.99;
// The code the preview's barcode shows: "12345678", or a sample of the type's own for a type
// that cannot encode it (with the check character the switch adds, when it does).
QString PreviewBarcodeText(TBarcodeType type, bool checksum);
// The tag of the preview's barcode; each field's memo has its slot number as its tag.
inline constexpr int PreviewBarcodeTag = 90;

// What the preview shows for a field: without a field, the display format's own text; without a
// display format, the field's name; otherwise the display format's string applied to the sample
// number when a digit follows its first "%", else to the field's name. Throws EConvertError when
// the format string does not fit that value.
QString FieldPreviewText(const QString &fieldName, const QString &displayFormat);

// The layout of one label of a format, as the format editor shows it: the label's outline on its
// page, a memo per printed field with a small slot number beside it, and the barcode with a
// sample code. No item data takes part. Each build replaces the report whole; the designer
// works on the objects of the last build.
class TFormatPreview {
public:
    explicit TFormatPreview(TReportPreviewer &preview);

    // Builds the report from the controls and the format table's current record, prepares it and
    // shows it whole-page. Nothing is prepared, and the preview keeps what it showed, when the
    // table holds no format, when the page leaves no room right of its left margin or below its
    // top margin, or when the report cannot be prepared; true when a new preview is shown.
    // Throws EConvertError when a field's display format does not fit its sample value and
    // EReportError for a barcode type the engine does not know; the preview keeps what it showed.
    bool BuildFormatPreview(const TFormatPreviewControls &controls, const TDataSet &formats,
                            const TPreviewFrameLines &frameLines);

    TReport &report() { return m_report; }
    const TReport &report() const { return m_report; }
    // The report the preview shows: null until a build has shown one.
    std::shared_ptr<const TPreparedReport> preparedReport() const { return m_prepared; }

private:
    // False when the page leaves no room for a label.
    bool addPage(const TFormatPreviewControls &controls);
    void addLabelOutline(const TFormatPreviewControls &controls);
    void AddPreviewFieldMemo(int slot, const QString &sampleText, const TLabelFieldSettings &field);
    void addNumberTag(int slot, const TLabelFieldSettings &field);
    void addBarcode(const TFormatPreviewControls &controls);

    TReportPreviewer &m_preview;
    TReport m_report;
    TReportBand *m_band = nullptr;
    TPreviewFrameLines m_frameLines;
    std::shared_ptr<const TPreparedReport> m_prepared;
};

}  // namespace qv
