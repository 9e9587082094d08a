#pragma once

#include <QString>

#include <memory>

#include "framework/report/BarcodeType.h"
#include "framework/report/Report.h"

namespace qv {

class TMasterDataBand;
class TReportPreviewer;
class TReportRecord;
struct TPreparedReport;

// The name the label's objects know the item data set by.
inline constexpr const char *LabelDataSetName = "Label";

// The barcode type that the automatic type gives a code: Code39 unless the code is a whole number
// (ASCII digits only, no sign or blank, within the 64-bit range); a whole number of 12 characters
// is UPC-A, of 13 EAN-13, of any other length Code128C.
TBarcodeType BarcodeTypeForCode(const QString &code);

// The settings of one printed field slot (1 to 15) of a format.
struct TLabelFieldSettings {
    QString dataField;  // the item field printed in the slot
    QString formatText;
    int alignment = 0;
    double x = 0;  // millimetres
    double y = 0;
    double w = 0;
    QString fontName;
    int fontSize = 0;
    bool fit = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;

    static TLabelFieldSettings read(const TReportRecord &format, int slot);
};

// The label of the current item in the current format, built anew for every change, shown in the
// main window's preview and printed from there unchanged. The main window owns it and decides when
// to build.
class TLabelReport {
public:
    explicit TLabelReport(TReportPreviewer &preview);

    // Builds, prepares and shows the label of the item in the format; does nothing while
    // DoNotUpdateLabel is set (a request during a build is dropped, not queued). A label that
    // cannot be prepared clears the preview and leaves nothing to print, only its refusal. A
    // number of the format beyond what a label can hold is read as its limit (TFormatWithinLimits).
    void BuildLabelReport(const TReportRecord &format, const TReportRecord &item);

    // Set while a build runs; the main window also holds it while it opens its tables.
    bool DoNotUpdateLabel() const { return m_doNotUpdateLabel; }
    void SetDoNotUpdateLabel(bool value) { m_doNotUpdateLabel = value; }

    const TReport &report() const { return m_report; }
    // The label that printing sends: null unless the last build succeeded.
    std::shared_ptr<const TPreparedReport> preparedReport() const { return m_prepared; }
    // Why the last build made no label: the item, then each reason on a line of its own. Empty
    // after a build that made one. No box is shown while building, so that moving through the
    // items is never stopped; the window shows this where the label would be.
    const QString &refusal() const { return m_refusal; }

private:
    // The format's switches that the before-print handler follows.
    struct PrintSwitches {
        bool printImage = false;
        bool printBarcode = false;
        int barcodeType = -1;
        QString barcodeField;  // the item field whose value chooses the automatic type
    };

    QStringList buildAndPrepare(const TReportRecord &format, const TReportRecord &item);
    void design(const TReportRecord &format);
    void AddLabelFieldMemo(TMasterDataBand &band, const TLabelFieldSettings &field);
    void addBarcode(TMasterDataBand &band, const TReportRecord &format);
    void addPicture(TMasterDataBand &band, const TReportRecord &format);
    void LabelBeforePrint(TReportView &sender);
    void showLabel();
    void refuseLabel(const TReportRecord &item, const QStringList &errors);

    TReportPreviewer &m_preview;
    TReport m_report;
    TReportDataSet *m_item = nullptr;
    PrintSwitches m_switches;
    std::shared_ptr<const TPreparedReport> m_prepared;
    QString m_refusal;
    bool m_doNotUpdateLabel = false;
};

}  // namespace qv
