/*
 * Shared setup for the label report tests. FakePreviewer takes the place of the preview window and
 * records what a build shows. LabelFormat and LabelItem give a default format record and a sample
 * item, and SetField and SetBarcode fill a format's field slots and barcode box. LabelBuild ties a
 * TLabelReport to the fake previewer, with recorded message boxes and a temporary folder for each
 * test. A test calls label.BuildLabelReport, then reads either the designed objects of the
 * report's first band or the printed objects of the prepared report's first page.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "framework/report/PreparedReport.h"
#include "framework/report/ReportPreviewer.h"
#include "framework/report/VariantRecord.h"
#include "labels/LabelReport.h"
#include "labels/LabelTables.h"
#include "tests/support/RecordingMessageBoxes.h"

namespace qv::test {

// Keeps what the label build shows; onShow runs inside the build.
class FakePreviewer : public TReportPreviewer {
public:
    void showPreparedReport(std::shared_ptr<const TPreparedReport> report) override
    {
        // The report is stored and counted before onShow runs, so a callback already sees the new
        // report in shown and this show in showCount.
        shown = std::move(report);
        ++showCount;
        if (onShow)
            onShow();
    }
    TZoomMode zoomMode() const override { return mode; }
    void setZoomMode(TZoomMode zoomMode) override { mode = zoomMode; }
    double zoom() const override { return zoomValue; }
    void setZoom(double zoom) override
    {
        zoomValue = zoom;
        // Setting a number switches the mode back to Default; the zoom settings test relies on
        // this to tell a stored percentage from a fitting mode.
        mode = TZoomMode::Default;
    }

    std::shared_ptr<const TPreparedReport> shown;
    int showCount = 0;
    TZoomMode mode = TZoomMode::Default;
    double zoomValue = 1;
    std::function<void()> onShow;
};

// A label of 58 x 40 mm on a page of its own, with every other column at its default.
inline TVariantRecord LabelFormat()
{
    TVariantRecord format;
    // Starting from every column's default in FormatsTableDef means the record carries each field
    // a build may read; the map below then overrides only the paper, label size, margins and
    // columns.
    for (const TFieldDef &field : FormatsTableDef().Fields)
        format.setValue(field.Name, field.Default);
    const QVariantMap values = {
        {"PaperType", 256}, {"PaperWidth", 58}, {"PaperHeight", 40}, {"Width", 58},
        {"Height", 40},     {"MarginLeft", 0},  {"MarginTop", 0},    {"NoofColumns", 1},
    };
    format.setValues(values);
    return format;
}

inline void SetField(TVariantRecord &format, int slot, const QString &field, double x, double y,
                     double w, int size = 10)
{
    format.setValue(QStringLiteral("PrintField%1").arg(slot), true);
    format.setValue(QStringLiteral("Field%1").arg(slot), field);
    format.setValue(QStringLiteral("Field%1X").arg(slot), x);
    format.setValue(QStringLiteral("Field%1Y").arg(slot), y);
    format.setValue(QStringLiteral("Field%1W").arg(slot), w);
    format.setValue(QStringLiteral("Field%1Font").arg(slot), QStringLiteral("Liberation Sans"));
    format.setValue(QStringLiteral("Field%1Size").arg(slot), size);
}

inline void SetBarcode(TVariantRecord &format, int type, double angle, double w, double h)
{
    const QVariantMap values = {
        {"PrintBarcode", true},  {"BarcodeType", type},
        {"BarcodeAngle", angle}, {"BarcodeX", 4},
        {"BarcodeY", 18},        {"BarcodeW", w},
        {"BarcodeH", h},         {"BarcodeText", true},
        {"BarcodeTextSize", 8},  {"BarcodeTextFont", "Liberation Serif"},
        {"Barcode", "Barcode"},
    };
    format.setValues(values);
}

inline TVariantRecord LabelItem()
{
    return TVariantRecord(QVariantMap{
        {"LabelNo", 12},
        {"ItemCode", "4711"},
        {"Description", "Organic whole milk 1 l"},
        {"Weight", 1.5},
        {"Multiplier", 1.0},
        {"Field1", "Dairy"},
        {"Field2", "2.49"},
        {"Barcode", "4006381333931"},
        {"ImageFile", ""},
    });
}

class LabelBuild : public ::testing::Test {
protected:
    const TReportPage &page() const { return *label.report().pages().at(0); }
    const TMasterDataBand &band() const
    {
        // Assumes the first band of the first page is the master data band; static_cast does not
        // check this.
        return static_cast<const TMasterDataBand &>(*page().bands().at(0));
    }
    template <typename View>
    const View *designed() const
    {
        for (const auto &object : band().objects()) {
            if (auto *view = dynamic_cast<const View *>(object.get()))
                return view;
        }
        return nullptr;
    }
    template <typename View>
    const View *printed() const
    {
        // Null when the last build was refused, so a test can assert on a missing object instead
        // of dereferencing nothing.
        if (!label.preparedReport())
            return nullptr;
        for (const auto &object : label.preparedReport()->pages.at(0).objects) {
            if (auto *view = dynamic_cast<const View *>(object.get()))
                return view;
        }
        return nullptr;
    }

    FakePreviewer preview;
    TLabelReport label{preview};
    RecordingMessageBoxes boxes;
    QTemporaryDir folder;
};

}  // namespace qv::test
