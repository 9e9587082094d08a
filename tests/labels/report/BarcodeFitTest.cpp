// Labels of every barcode type, built for real items and drawn: the bars fill the format's
// barcode box for the code each item prints, and what is drawn scans as that code.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>

#include "LabelFixture.h"
#include "framework/report/BarcodeSymbol.h"
#include "framework/report/ReportExport.h"
#include "tests/support/BarcodeScan.h"

using namespace qv;
using namespace qv::test;

namespace {

struct Code {
    const char *text;
    // What a reader scans from the printed code; null for the types zbar does not read.
    const char *scanned;
};

struct TypeCodes {
    TBarcodeType type;
    Code shortCode;
    Code longCode;
};

using T = TBarcodeType;
// Short and long codes of each type; a code that gets its check digit on the label scans with it,
// and GS1-128 scans without the brackets of its application identifiers.
const TypeCodes Codes[] = {
    {T::Code_2_5_Interleaved,
     {"123456", "123456"},
     {"12345678901234567890", "12345678901234567890"}},
    {T::Code_2_5_Industrial, {"1234", nullptr}, {"1234567890", nullptr}},
    {T::Code_2_5_Matrix, {"1234", nullptr}, {"1234567890", nullptr}},
    {T::ITF14, {"1540014128876", "15400141288763"}, {"15400141288763", "15400141288763"}},
    {T::Code39, {"A1", "A1"}, {"ITEM-000123", "ITEM-000123"}},
    // zbar reads Code 39 without its full-ASCII pairs: "a" comes out as the "+A" that encodes it.
    {T::Code39Extended, {"a1", "+A1"}, {"Item-000123", "I+T+E+M-000123"}},
    {T::Code128, {"7", "7"}, {"ITEM-000123", "ITEM-000123"}},
    {T::Code128A, {"A", "A"}, {"ITEM-000123", "ITEM-000123"}},
    {T::Code128B, {"a", "a"}, {"item-000123", "item-000123"}},
    {T::Code128C, {"12", "12"}, {"12345678901234", "12345678901234"}},
    {T::Code93, {"A1", "A1"}, {"ITEM-000123", "ITEM-000123"}},
    {T::Code93Extended, {"a1", "a1"}, {"Item-000123", "Item-000123"}},
    {T::MSI, {"1", nullptr}, {"1234567890", nullptr}},
    {T::PostNet, {"12345", nullptr}, {"12345678901", nullptr}},
    {T::Codabar, {"1234", "A1234B"}, {"A40156-1234$B", "A40156-1234$B"}},
    {T::EAN8, {"1234567", "12345670"}, {"96385074", "96385074"}},
    {T::EAN13, {"400638133393", "4006381333931"}, {"4006381333931", "4006381333931"}},
    {T::UPC_A, {"03600029145", "036000291452"}, {"036000291452", "036000291452"}},
    {T::UPC_E0, {"123456", "01234565"}, {"01234565", "01234565"}},
    // zbar reads UPC-E of number system 0 only.
    {T::UPC_E1, {"123456", nullptr}, {"11234562", nullptr}},
    {T::UPC_Supp2, {"1", nullptr}, {"12", nullptr}},
    {T::UPC_Supp5, {"1", nullptr}, {"12345", nullptr}},
    {T::EAN128, {"(10)1", "101"}, {"(01)04006381333931(10)AB-12", "010400638133393110AB-12"}},
    {T::EAN128A, {"(10)A", "10A"}, {"(10)ITEM-000123", "10ITEM-000123"}},
    {T::EAN128B, {"(10)a", "10a"}, {"(10)item-000123", "10item-000123"}},
    {T::EAN128C, {"(10)12", "1012"}, {"(01)04006381333931(10)1234", "0104006381333931101234"}},
};

// An 80 mm square label; the barcode box is 60 mm along the code and 20 mm across it.
constexpr double BoxX = 10;
constexpr double BoxY = 12;
constexpr double BoxLength = 60;
constexpr double BoxDepth = 20;

TVariantRecord SquareLabel(TBarcodeType type, int angle, int alignment, bool withText)
{
    TVariantRecord format = LabelFormat();
    const bool vertical = angle == 90 || angle == 270;
    const QVariantMap values = {
        {"PaperWidth", 80},
        {"PaperHeight", 80},
        {"Width", 80},
        {"Height", 80},
        {"PrintBarcode", true},
        {"BarcodeType", int(type)},
        {"BarcodeAngle", angle},
        {"BarcodeX", BoxX},
        {"BarcodeY", BoxY},
        {"BarcodeW", vertical ? BoxDepth : BoxLength},
        {"BarcodeH", vertical ? BoxLength : BoxDepth},
        {"BarcodeAlign", alignment},
        {"BarcodeText", withText},
        {"BarcodeTextSize", 8},
        {"BarcodeTextFont", "Liberation Sans"},
        {"Barcode", "Barcode"},
    };
    format.setValues(values);
    return format;
}

// The bounds of the dark pixels, in millimetres.
QRectF DarkBounds(const QImage &image, double dpi)
{
    int left = image.width();
    int top = image.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) < 128) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    if (right < 0)
        return {};
    const double mm = 25.4 / dpi;
    return QRectF(left * mm, top * mm, (right - left) * mm, (bottom - top) * mm);
}

// Where the bars of the code lie along it, from its reading start, when the whole code (with the
// quiet zones its type keeps) spans the box: the module's length too.
struct BarSpan {
    double from;
    double to;
    double module;
};

BarSpan ExpectedBarSpan(TBarcodeType type, const QString &code)
{
    const TBarcodeSymbol symbol = EncodeBarcode(type, code, false, false);
    double first = symbol.length;
    double last = 0;
    for (const QRectF &bar : symbol.bars) {
        first = std::min(first, bar.left());
        last = std::max(last, bar.right());
    }
    const double module = BoxLength / symbol.length;
    return {first * module, last * module, module};
}

class BarcodeFit : public LabelBuild {
protected:
    const TPreparedPage *build(TBarcodeType type, const char *code, int angle, int alignment,
                               bool withText)
    {
        TVariantRecord item = LabelItem();
        item.setValue("Barcode", QString::fromLatin1(code));
        label.BuildLabelReport(SquareLabel(type, angle, alignment, withText), item);
        return label.preparedReport() ? &label.preparedReport()->pages.at(0) : nullptr;
    }
};

TEST_F(BarcodeFit, EveryTypeFillsItsBoxAtEveryAngleAndAlignmentAndScansAsTheItemsCode)
{
    constexpr double Dpi = 300;
    constexpr double PrinterDpi = 203;
    constexpr double Pixel = 25.4 / Dpi;
    for (const TypeCodes &type : Codes) {
        for (const Code &code : {type.shortCode, type.longCode}) {
            for (const int angle : {0, 90, 180, 270}) {
                for (const int alignment : {0, 1, 2}) {
                    SCOPED_TRACE(QStringLiteral("%1 \"%2\" at %3 degrees, alignment %4")
                                     .arg(BarcodeTypeName(type.type), code.text)
                                     .arg(angle)
                                     .arg(alignment)
                                     .toStdString());
                    const TPreparedPage *page =
                        build(type.type, code.text, angle, alignment, false);
                    ASSERT_NE(page, nullptr) << boxes.boxes.back().message.toStdString();
                    const bool vertical = angle == 90 || angle == 270;
                    const QRectF box(BoxX, BoxY, vertical ? BoxDepth : BoxLength,
                                     vertical ? BoxLength : BoxDepth);
                    const QRectF bars = DarkBounds(RenderPageImage(*page, Dpi), Dpi);
                    ASSERT_FALSE(bars.isEmpty());
                    EXPECT_TRUE(box.adjusted(-Pixel, -Pixel, Pixel, Pixel).contains(bars))
                        << "bars " << bars.left() << ", " << bars.top() << ", " << bars.width()
                        << " x " << bars.height() << " mm";

                    // Along the code, in its reading direction.
                    const BarSpan span = ExpectedBarSpan(type.type, QString::fromLatin1(code.text));
                    const double barsFrom = angle == 0     ? bars.left() - BoxX
                                            : angle == 180 ? BoxX + BoxLength - bars.right()
                                            : angle == 90  ? BoxY + BoxLength - bars.bottom()
                                                           : bars.top() - BoxY;
                    const double barsLength = vertical ? bars.height() : bars.width();
                    EXPECT_NEAR(barsFrom, span.from, span.module);
                    EXPECT_NEAR(barsFrom + barsLength, span.to, span.module);

                    if (code.scanned) {
                        page = build(type.type, code.text, angle, alignment, true);
                        ASSERT_NE(page, nullptr);
                        EXPECT_EQ(
                            ScanImage(RenderPageImage(*page, PrinterDpi)).join(u'|').toStdString(),
                            code.scanned);
                    }
                }
            }
        }
    }
    EXPECT_EQ(std::size(Codes), size_t(BarcodeTypeCount));
}

}  // namespace
