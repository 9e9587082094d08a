// The label build's speed: one label built, prepared and drawn; labels of many different items
// drawn into one PDF, with the process's peak memory; and a label fitted from any font size
// beside the same label unfitted.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <vector>

#include "framework/core/HeapReuse.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportExport.h"
#include "framework/report/ReportPreviewer.h"
#include "framework/report/ReportRenderer.h"
#include "framework/report/VariantRecord.h"
#include "labels/LabelReport.h"
#include "labels/LabelTables.h"

using namespace qv;

namespace {

class NoPreview : public TReportPreviewer {
public:
    void showPreparedReport(std::shared_ptr<const TPreparedReport>) override {}
    TZoomMode zoomMode() const override { return TZoomMode::Default; }
    void setZoomMode(TZoomMode) override {}
    double zoom() const override { return 1; }
    void setZoom(double) override {}
};

TVariantRecord Format58x40()
{
    TVariantRecord format;
    for (const TFieldDef &field : FormatsTableDef().Fields)
        format.setValue(field.Name, field.Default);
    const QVariantMap values = {
        {"PaperType", 256},    {"PaperWidth", 58},     {"PaperHeight", 40},
        {"Width", 58},         {"Height", 40},         {"NoofColumns", 1},
        {"MarginLeft", 0},     {"MarginTop", 0},       {"PrintBarcode", true},
        {"BarcodeType", -1},   {"Barcode", "Barcode"}, {"BarcodeX", 4},
        {"BarcodeY", 20},      {"BarcodeW", 30},       {"BarcodeH", 15},
        {"BarcodeText", true}, {"BarcodeTextSize", 8}, {"BarcodeTextFont", "Liberation Serif"},
    };
    format.setValues(values);
    return format;
}

void AddField(TVariantRecord &format, int slot, const QString &field, double y, bool fit)
{
    format.setValue(QStringLiteral("PrintField%1").arg(slot), true);
    format.setValue(QStringLiteral("Field%1").arg(slot), field);
    format.setValue(QStringLiteral("Field%1X").arg(slot), 2.0);
    format.setValue(QStringLiteral("Field%1Y").arg(slot), y);
    format.setValue(QStringLiteral("Field%1W").arg(slot), 30.0);
    format.setValue(QStringLiteral("Field%1Font").arg(slot), QStringLiteral("Liberation Sans"));
    format.setValue(QStringLiteral("Field%1Size").arg(slot), 8);
    format.setValue(QStringLiteral("Field%1Fit").arg(slot), fit);
}

QString Ean13(int number)
{
    QString digits = QStringLiteral("400%1").arg(number, 9, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i) sum += digits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    return digits + QChar('0' + (10 - sum % 10) % 10);
}

TVariantRecord Item(int number)
{
    TVariantRecord item;
    item.setValue("LabelNo", number);
    item.setValue("ItemCode", QStringLiteral("IT%1").arg(number));
    item.setValue("Description", QStringLiteral("Organic whole milk %1 l, best before day %2")
                                     .arg(number % 3 + 1)
                                     .arg(number % 28 + 1));
    item.setValue("Weight", 0.25 * (number % 40));
    static const QStringList fields = [] {
        QStringList names;
        for (int n = 1; n <= 15; ++n) names << QStringLiteral("Field%1").arg(n);
        return names;
    }();
    for (const QString &field : fields) item.setValue(field, QStringLiteral("Value of ") + field);
    item.setValue("Barcode", Ean13(number));
    return item;
}

// A memory figure of the process in kB: "VmHWM" the peak resident memory since the last reset,
// "VmRSS" the resident memory now.
long MemoryKb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').front().toLong();
    }
    return -1;
}

void ResetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

// 15 fields (three of them fitted), an automatic-type EAN-13 and a picture, drawn at the
// resolution of a label printer.
void BM_OneLabel(benchmark::State &state)
{
    QTemporaryDir folder;
    QImage logo(120, 80, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    const QString logoFile = folder.filePath("logo.png");
    logo.save(logoFile);

    TVariantRecord format = Format58x40();
    for (int slot = 1; slot <= 15; ++slot) {
        const QString field = slot <= 12   ? QStringLiteral("Field%1").arg(slot)
                              : slot == 13 ? QStringLiteral("Description")
                              : slot == 14 ? QStringLiteral("ItemCode")
                                           : QStringLiteral("Weight");
        AddField(format, slot, field, 1.2 * slot, slot % 5 == 0);
    }
    format.setValue("Field15Format", "N%.3f kg");
    const QVariantMap picture = {
        {"PrintImage", true}, {"ImageX", 36}, {"ImageY", 2}, {"ImageW", 20}, {"ImageH", 14}};
    format.setValues(picture);
    TVariantRecord item = Item(4711);
    item.setValue("ImageFile", logoFile);

    NoPreview preview;
    TLabelReport label(preview);
    const double dpi = double(state.range(0));
    for (auto _ : state) {
        label.BuildLabelReport(format, item);
        QImage image = RenderPageImage(label.preparedReport()->pages.front(), dpi);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_OneLabel)
    ->Arg(96)
    ->Arg(203)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

// Each item's label built and drawn as the next page of one PDF file. The items are made one by
// one, as a data set would read them, so that memory shows what the labels hold.
void BM_LabelsToPdf(benchmark::State &state)
{
    const int count = int(state.range(0));
    TVariantRecord format = Format58x40();
    // The description runs across the label and shrinks a point or two to fit.
    AddField(format, 1, QStringLiteral("Description"), 1, true);
    format.setValue("Field1W", 45.0);
    AddField(format, 2, QStringLiteral("ItemCode"), 7, false);
    AddField(format, 3, QStringLiteral("Weight"), 12, false);
    format.setValue("Field3Format", "N%.3f kg");
    QTemporaryDir folder;
    const long residentBeforeKb = MemoryKb("VmRSS");
    ResetPeakResident();
    for (auto _ : state) {
        QFile file(folder.filePath("labels.pdf"));
        file.open(QIODevice::WriteOnly);
        QPdfWriter writer(&file);
        writer.setPageSize(
            QPageSize(QSizeF(58, 40), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        NoPreview preview;
        TLabelReport label(preview);
        for (int i = 0; i < count; ++i) {
            label.BuildLabelReport(format, Item(i));
            if (i > 0)
                writer.newPage();
            PaintPreparedPage(painter, label.preparedReport()->pages.front());
        }
        painter.end();
        state.counters["pdf_MB"] = double(file.size()) / 1e6;
    }
    state.counters["peak_rss_MB"] = double(MemoryKb("VmHWM")) / 1024;
    state.counters["rss_before_MB"] = double(residentBeforeKb) / 1024;
}
BENCHMARK(BM_LabelsToPdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

// A label whose description is fitted to its field, or printed as it is, from the font size the
// format holds (8 points to 999999999, which the build reads as its largest, 1000), side by side:
// range(0) the size, range(1) 1 with "Fit". Each build takes the next of 64 items, whose
// descriptions differ in length as shop items do; range(2) 1 adds the item code, the weight and
// an EAN-13, as on a shelf label.
void BM_FittedLabel(benchmark::State &state)
{
    TVariantRecord format = Format58x40();
    const bool shelfLabel = state.range(2) != 0;
    format.setValue("PrintBarcode", shelfLabel);
    AddField(format, 1, QStringLiteral("Description"), 1, state.range(1) != 0);
    // Narrower than every description at 8 points (28 to 52 mm).
    format.setValue("Field1W", 25.0);
    format.setValue("Field1Size", qlonglong(state.range(0)));
    if (shelfLabel) {
        AddField(format, 2, QStringLiteral("ItemCode"), 7, false);
        AddField(format, 3, QStringLiteral("Weight"), 12, false);
    }
    std::vector<TVariantRecord> items;
    for (int i = 0; i < 64; ++i) {
        items.push_back(Item(i));
        items.back().setValue("Description", QStringLiteral("Organic whole milk %1 l").arg(i) +
                                                 QString(i % 16, QLatin1Char('x')));
    }
    NoPreview preview;
    TLabelReport label(preview);
    size_t next = 0;
    for (auto _ : state) {
        label.BuildLabelReport(format, items[next]);
        benchmark::DoNotOptimize(label.preparedReport().get());
        next = (next + 1) % items.size();
    }
}
BENCHMARK(BM_FittedLabel)
    ->ArgsProduct({{8, 72, 1000, 999999999}, {0, 1}, {0, 1}})
    ->ArgNames({"size", "fit", "shelf"})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char **argv)
{
    // As the program does at its start.
    qv::KeepFreedMemoryForReuse();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
