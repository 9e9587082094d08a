/*
 * Checks how TLabelReport turns a format record and an item record into a report. The tests cover
 * page and band geometry, field memos and their display formats, font fitting, clamping of
 * out-of-range numbers, and barcode type, size and settings. They also cover pictures read from
 * the item's image file, refused builds, the zoom given to the preview and the guard against
 * nested builds. Most tests use the LabelBuild fixture, build once or in a loop of cases, and read
 * either the band's designed objects or the prepared page's printed objects. Tests that change
 * global settings reset them at the end.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "LabelFixture.h"
#include "framework/core/SystemSettings.h"
#include "framework/report/BarcodeView.h"
#include "framework/report/MemoView.h"
#include "framework/report/PictureView.h"
#include "framework/report/ReportUnits.h"
#include "labels/LabelPrinting.h"
#include "labels/ProductSettings.h"
#include "labels/SessionLines.h"

using namespace qv;
using namespace qv::test;

namespace {

// Millimetres to report units. Positions and sizes in the designed report are in these units,
// while the page's paper size and margins stay in millimetres.
constexpr double k = ReportUnitsPerMm;

// A named pipe whose every reader soon finds a writer that goes away at once, so that a build
// that waits for one fails instead of hanging.
class FifoWithAWriter {
public:
    // m_writer is declared last, so path, made and m_stop are all initialised before the thread
    // starts and reads them.
    explicit FifoWithAWriter(const QString &fileName)
        : path(fileName),
          made(::mkfifo(QFile::encodeName(fileName).constData(), 0600) == 0),
          m_writer([this] {
              const QByteArray name = QFile::encodeName(path);
              while (!m_stop) {
                  // With O_NONBLOCK, open fails at once while no reader has the pipe open, so an
                  // open only succeeds while a build is reading. Closing it straight away then
                  // gives that reader end of file.
                  const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0)
                      ::close(fd);
                  // Polling every 20 ms keeps a reader blocked in open waiting about that long at
                  // most.
                  std::this_thread::sleep_for(std::chrono::milliseconds(20));
              }
          })
    {
    }
    ~FifoWithAWriter()
    {
        // m_stop has to be set before join, or the loop never ends and the destructor hangs.
        m_stop = true;
        m_writer.join();
    }

    const QString path;
    const bool made;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_writer;
};

TEST(BarcodeTypeForCode, WholeNumbersChooseByLengthEverythingElseIsCode39)
{
    using T = TBarcodeType;
    // Signs, spaces, hex prefixes, non-ASCII digits, the empty code and numbers above
    // 9223372036854775807 all give Code 39. Twelve digits give UPC-A and thirteen give EAN-13.
    // Other plain digit strings whose value fits, leading zeros included, give Code 128 C, so the
    // 21-digit 000…01 does while the 20-digit 999…9 does not.
    const struct {
        const char *code;
        T type;
    } cases[] = {
        {"", T::Code39},
        {"ABC123", T::Code39},
        {"-5", T::Code39},
        {"+5", T::Code39},
        {" 5", T::Code39},
        {"5 ", T::Code39},
        {"0x1F", T::Code39},
        {"$1F", T::Code39},
        {"\u0661\u0662\u0663", T::Code39},  // digits, but not ASCII ones
        {"9223372036854775808", T::Code39},
        {"99999999999999999999", T::Code39},
        {"123456789012", T::UPC_A},
        {"4006381333931", T::EAN13},
        {"12345", T::Code128C},
        {"12345678901234", T::Code128C},
        {"9223372036854775807", T::Code128C},
        {"000000000000000000001", T::Code128C},
        {"0", T::Code128C},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BarcodeTypeForCode(QString::fromUtf8(c.code)), c.type) << c.code;
    // The enum numbers are pinned too, since formats store the type as an int and the tests here
    // pass 4, 9 and 16 to SetBarcode.
    EXPECT_EQ(static_cast<int>(TBarcodeType::Code39), 4);
    EXPECT_EQ(static_cast<int>(TBarcodeType::Code128C), 9);
    EXPECT_EQ(static_cast<int>(TBarcodeType::EAN13), 16);
    EXPECT_EQ(static_cast<int>(TBarcodeType::UPC_A), 17);
}

TEST_F(LabelBuild, PageAndBandFollowTheFormat)
{
    TVariantRecord format = LabelFormat();
    format.setValue("PaperType", 9);
    format.setValue("PaperWidth", 210.1);
    format.setValue("PaperHeight", 297);
    format.setValue("MarginLeft", 4.8);
    format.setValue("MarginTop", 12.5);
    format.setValue("Width", 63.5);
    format.setValue("Height", 38.1);
    format.setValue("NoofColumns", 3);
    // Orientation acts on the printer only: the page keeps its width and height as stored.
    format.setValue("Orientation", 1);
    label.BuildLabelReport(format, LabelItem());

    EXPECT_EQ(page().paperSize(), 9);
    EXPECT_EQ(page().paperWidth(), 210.1);
    EXPECT_EQ(page().paperHeight(), 297);
    EXPECT_EQ(page().orientation(), TPageOrientation::Portrait);
    EXPECT_EQ(page().leftMargin(), 4.8);
    EXPECT_EQ(page().topMargin(), 12.5);
    // The right margin is the paper width less the left margin, 210.1 - 4.8 = 205.3, compared with
    // tolerance for rounding. The bottom margin comes out as 10.
    EXPECT_DOUBLE_EQ(page().rightMargin(), 210.1 - 4.8);
    EXPECT_EQ(page().bottomMargin(), 10);
    EXPECT_DOUBLE_EQ(band().height(), 38.1 * k);
    EXPECT_EQ(band().columns(), 3);
    EXPECT_DOUBLE_EQ(band().columnWidth(), 63.5 * k);
    // Three columns of 63.5 mm with no gap between them; the prepared page keeps the paper size in
    // millimetres.
    EXPECT_EQ(band().columnGap(), 0);
    ASSERT_NE(label.preparedReport(), nullptr);
    EXPECT_EQ(label.preparedReport()->pages.at(0).widthMm, 210.1);
    EXPECT_EQ(label.preparedReport()->pages.at(0).heightMm, 297);
}

TEST_F(LabelBuild, ThePrinterIsTheFormatsLabelPrinterSlot)
{
    AppSystemSettings.LabelPrinter = {"One", "Two", "Three", "Four", "Five"};
    const struct {
        int slot;
        const char *printer;
    } cases[] = {{0, "One"}, {4, "Five"}, {5, ""}, {-1, ""}, {100, ""}};
    for (const auto &c : cases) {
        TVariantRecord format = LabelFormat();
        format.setValue("DefaultPrinter", c.slot);
        label.BuildLabelReport(format, LabelItem());
        EXPECT_EQ(label.report().printOptions().printer, c.printer) << c.slot;
    }
    // Clears the global list so later tests do not pick up these names.
    AppSystemSettings.LabelPrinter = {};
}

TEST_F(LabelBuild, PrintedFieldsBecomeMemosOfTheirItemFields)
{
    TVariantRecord format = LabelFormat();
    SetField(format, 2, "Description", 1.5, 2, 40, 12);
    format.setValue("Field2Fit", true);
    format.setValue("Field2Bold", true);
    format.setValue("Field2Strike", true);
    format.setValue("Field2Align", 1);
    SetField(format, 7, "Field1", 3, 10, 20, 8);
    format.setValue("Field7Italic", true);
    format.setValue("Field7Underline", true);
    format.setValue("Field7Align", 2);
    format.setValue("Field9", "Weight");  // not printed
    label.BuildLabelReport(format, LabelItem());

    // Only slots 2 and 7 print, and they come out in slot order, so the band holds exactly two
    // memos.
    ASSERT_EQ(band().objects().size(), 2u);
    const auto &description = static_cast<const TMemoView &>(*band().objects()[0]);
    const auto &field1 = static_cast<const TMemoView &>(*band().objects()[1]);
    // A designed memo holds the field name as its text and binds to the label data set; the item's
    // value appears only on the prepared page.
    EXPECT_EQ(description.text(), "Description");
    EXPECT_EQ(description.dataField(), "Description");
    EXPECT_EQ(description.dataSet(), label.report().dataSets().at(0).get());
    EXPECT_EQ(description.dataSet()->userName(), LabelDataSetName);
    EXPECT_DOUBLE_EQ(description.left(), 1.5 * k);
    EXPECT_DOUBLE_EQ(description.top(), 2 * k);
    EXPECT_DOUBLE_EQ(description.width(), 40 * k);
    // The height is 1.4 times 16 for this 12 pt field and 1.4 times 11 for the 8 pt one below, not
    // 1.4 times the point size.
    EXPECT_DOUBLE_EQ(description.height(), 1.4 * 16);
    // Tag 1 marks the fitted field; field 7 below, without Fit, has tag 0.
    EXPECT_EQ(description.tag(), 1);
    EXPECT_TRUE(description.shrinkToFit());
    EXPECT_EQ(description.hAlign(), THAlign::Center);
    // A single field name gives one line that does not grow; the carriage-return case below wraps
    // and stretches instead.
    EXPECT_FALSE(description.wordWrap());
    EXPECT_EQ(description.stretchMode(), TStretchMode::DontStretch);
    TReportFont expected;
    expected.name = "Liberation Sans";
    expected.size = 12;
    expected.bold = true;
    expected.strikeOut = true;
    EXPECT_EQ(description.font(), expected);

    EXPECT_EQ(field1.tag(), 0);
    EXPECT_FALSE(field1.shrinkToFit());
    EXPECT_EQ(field1.hAlign(), THAlign::Right);
    EXPECT_DOUBLE_EQ(field1.height(), 1.4 * 11);
    EXPECT_TRUE(field1.font().italic && field1.font().underline && !field1.font().bold);

    ASSERT_NE(printed<TMemoView>(), nullptr);
    EXPECT_EQ(printed<TMemoView>()->text(), "Organic whole milk 1 l");
}

TEST_F(LabelBuild, AFieldNameWithACarriageReturnWrapsDownTheBand)
{
    TVariantRecord format = LabelFormat();
    SetField(format, 1, "Description\rField1", 0, 10, 30);
    label.BuildLabelReport(format, LabelItem());
    const auto *memo = designed<TMemoView>();
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->wordWrap());
    EXPECT_EQ(memo->stretchMode(), TStretchMode::MaxHeight);
    // The designed memo has zero height and MaxHeight stretch; the printed one here comes out 30
    // mm high.
    EXPECT_EQ(memo->height(), 0);
    ASSERT_NE(printed<TMemoView>(), nullptr);
    EXPECT_DOUBLE_EQ(printed<TMemoView>()->height(), 30 * k);
}

TEST_F(LabelBuild, TheFormatTextsFirstLetterChoosesTheDisplayFormat)
{
    using K = TDisplayFormatKind;
    const struct {
        const char *formatText;
        K kind;
        const char *formatString;
    } cases[] = {
        {"N%8.2f", K::Numeric, "%8.2f"},
        {"ddd/mm/yyyy", K::DateTime, "dd/mm/yyyy"},
        {"bNo,Yes", K::Boolean, "No,Yes"},
        {"T%s anything", K::Text, ""},
        {"t", K::Text, ""},
        {"X0.00", K::Text, "0.00"},
        {"", K::Text, ""},
    };
    // The first letter picks the kind: N numeric, d date-time, b boolean. N, d, b and X are
    // dropped from the format string, so X0.00 keeps 0.00 as text, while T or t gives text with an
    // empty format string.
    for (const auto &c : cases) {
        TVariantRecord format = LabelFormat();
        SetField(format, 1, "Weight", 0, 0, 30);
        format.setValue("Field1Format", c.formatText);
        label.BuildLabelReport(format, LabelItem());
        ASSERT_NE(designed<TMemoView>(), nullptr);
        EXPECT_EQ(designed<TMemoView>()->displayFormat(), TDisplayFormat({c.kind, c.formatString}))
            << c.formatText;
    }
}

TEST_F(LabelBuild, FitFieldsShrinkToTheirWidth)
{
    TVariantRecord format = LabelFormat();
    SetField(format, 1, "Description", 0, 0, 15, 14);
    format.setValue("Field1Fit", true);
    label.BuildLabelReport(format, LabelItem());
    const auto *memo = printed<TMemoView>();
    ASSERT_NE(memo, nullptr);
    // The printed memo drops below 14 pt until its width plus one fits the 15 mm box, while the
    // designed memo keeps the stored 14 pt.
    EXPECT_LT(memo->font().size, 14);
    EXPECT_LE(memo->calcWidth() + 1, memo->width());
    EXPECT_EQ(designed<TMemoView>()->font().size, 14);
}

// A fitted text takes the largest size at which it fits, from any size a format may hold; one
// beyond what a label can hold is read as the largest there is.
TEST_F(LabelBuild, AFittedTextTakesTheLargestSizeThatFitsFromAnyStoredSize)
{
    const struct {
        int stored;
        double width;  // mm
    } cases[] = {{8, 15},    {14, 15},        {14, 200},     {1000, 15},
                 {5000, 40}, {999999999, 15}, {999999999, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " pt in " << c.width << " mm");
        TVariantRecord format = LabelFormat();
        SetField(format, 1, "Description", 0, 0, c.width, c.stored);
        format.setValue("Field1Fit", true);
        label.BuildLabelReport(format, LabelItem());
        // The designed size is the stored one capped at 1000, so 5000 and 999999999 both come out
        // as 1000.
        EXPECT_EQ(designed<TMemoView>()->font().size, std::min(c.stored, 1000));
        const auto *memo = printed<TMemoView>();
        ASSERT_NE(memo, nullptr);
        const int size = memo->font().size;
        // 1 pt is the floor, where the text may still be too wide, as in the 0 mm case, so the fit
        // is checked only above it.
        if (size > 1) {
            EXPECT_LE(memo->calcWidth() + 1, memo->width());
        }
        // When the text was shrunk, one point more must no longer fit; this shows the size is the
        // largest that fits, not just any that does.
        if (size < designed<TMemoView>()->font().size) {
            const std::unique_ptr<TReportView> larger = memo->clone();
            auto &next = dynamic_cast<TMemoView &>(*larger);
            next.font().size = size + 1;
            EXPECT_GT(next.calcWidth() + 1, next.width()) << "fits at " << size + 1;
        }
    }
}

// Numbers older formats may hold beyond what a label can hold are read as the nearest limit: a
// metre either way for lengths, 1 to 1000 points for font sizes, 1000 cells.
TEST_F(LabelBuild, NumbersBeyondALabelAreReadAsTheirLimits)
{
    TVariantRecord format = LabelFormat();
    // A field at 1e9, -1e9 with a 1e12 width and a 999999999 pt font: each value goes to its
    // nearest limit, ±1000 mm or 1000 pt.
    SetField(format, 1, "Description", 1e9, -1e9, 1e12, 999999999);
    SetBarcode(format, 9, 0, 1e9, 5e4);
    const QVariantMap values = {
        {"PaperWidth", 1e9},
        {"PaperHeight", -4e6},
        {"MarginLeft", 2e3},
        {"MarginTop", -3e3},
        {"Width", 12345.6},
        {"Height", 1e300},
        {"NoofColumns", 2000000000},
        {"BarcodeX", -1e5},
        {"BarcodeTextSize", -7},
        {"PrintImage", true},
        {"ImageX", 1000.5},
        {"ImageY", 999.5},
        {"ImageW", 7e7},
        {"ImageH", -7e7},
    };
    format.setValues(values);
    label.BuildLabelReport(format, LabelItem());

    // Paper sizes and margins keep their sign when clamped, so -4e6 becomes -1000 and is not
    // rejected.
    EXPECT_EQ(page().paperWidth(), 1000);
    EXPECT_EQ(page().paperHeight(), -1000);
    EXPECT_EQ(page().leftMargin(), 1000);
    EXPECT_EQ(page().topMargin(), -1000);
    EXPECT_DOUBLE_EQ(band().columnWidth(), 1000 * k);
    EXPECT_DOUBLE_EQ(band().height(), 1000 * k);
    // 2000000000 columns become 1000, and the 1e300 label height becomes 1000 mm.
    EXPECT_EQ(band().columns(), 1000);
    const auto *memo = designed<TMemoView>();
    ASSERT_NE(memo, nullptr);
    EXPECT_DOUBLE_EQ(memo->left(), 1000 * k);
    EXPECT_DOUBLE_EQ(memo->top(), -1000 * k);
    EXPECT_DOUBLE_EQ(memo->width(), 1000 * k);
    EXPECT_EQ(memo->font().size, 1000);
    const auto *barcode = designed<TBarcodeView>();
    ASSERT_NE(barcode, nullptr);
    EXPECT_DOUBLE_EQ(barcode->left(), -1000 * k);
    EXPECT_DOUBLE_EQ(barcode->width(), 1000 * k);
    EXPECT_DOUBLE_EQ(barcode->height(), 1000 * k);
    // The negative text size -7 rises to the 1 pt floor.
    EXPECT_EQ(barcode->font().size, 1);
    const auto *picture = designed<TPictureView>();
    ASSERT_NE(picture, nullptr);
    // ImageX 1000.5 lies just beyond the limit and becomes 1000, while ImageY 999.5 lies within
    // it.
    EXPECT_DOUBLE_EQ(picture->left(), 1000 * k);
    EXPECT_DOUBLE_EQ(picture->top(), 999.5 * k) << "a number within its limits is kept";
    EXPECT_DOUBLE_EQ(picture->width(), 1000 * k);
    EXPECT_DOUBLE_EQ(picture->height(), -1000 * k);
}

// Code 128 C of the object's own "12345678" is 79 modules long; EAN-13 of it 113 with its quiet
// zones.
TEST_F(LabelBuild, TheBarsSpanTheBoxWidthOrItsHeightWhenTheCodeStandsVertical)
{
    // The zoom is the box length along the code divided by its 79 modules, so 40 mm gives 40 * k /
    // 79 per module. A zero box along the code leaves the zoom at 1, so the bars take 79 report
    // units. A zero box across the code changes only the across size.
    const struct {
        int angle;
        double w;
        double h;
        double zoom;
    } cases[] = {
        {0, 40, 15, 40 * k / 79},
        {180, 40, 15, 40 * k / 79},
        {90, 15, 40, 40 * k / 79},
        {270, 15, 40, 40 * k / 79},
        {0, 0, 15, 1},
        {0, 40, 0, 40 * k / 79},
        {90, 15, 0, 1},
        {270, 15, 0, 1},
        {270, 0, 40, 40 * k / 79},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 degrees, %2 x %3").arg(c.angle).arg(c.w).arg(c.h).toStdString());
        TVariantRecord format = LabelFormat();
        SetBarcode(format, -1, c.angle, c.w, c.h);
        label.BuildLabelReport(format, LabelItem());
        const auto *barcode = designed<TBarcodeView>();
        ASSERT_NE(barcode, nullptr);
        EXPECT_EQ(barcode->rotation(), c.angle);
        EXPECT_EQ(barcode->barType(), TBarcodeType::Code128C);
        EXPECT_NEAR(barcode->zoom(), c.zoom, 1e-9);
        EXPECT_DOUBLE_EQ(barcode->left(), 4 * k);
        EXPECT_DOUBLE_EQ(barcode->top(), 18 * k);
        const bool vertical = c.angle == 90 || c.angle == 270;
        EXPECT_DOUBLE_EQ(vertical ? barcode->width() : barcode->height(),
                         (vertical ? c.w : c.h) * k);
        // The across side keeps the box size, and the along side is 79 modules times the zoom.
        EXPECT_NEAR(vertical ? barcode->height() : barcode->width(), 79 * c.zoom, 1e-9);
    }

    TVariantRecord ean = LabelFormat();
    SetBarcode(ean, 16, 0, 40, 15);
    label.BuildLabelReport(ean, LabelItem());
    // Forcing type 16 on the same 40 mm box changes only the module count the box is divided by.
    EXPECT_NEAR(designed<TBarcodeView>()->zoom(), 40 * k / 113, 1e-9);
}

TEST_F(LabelBuild, TheBarcodeSettingsReachTheObject)
{
    TVariantRecord format = LabelFormat();
    SetBarcode(format, 4, 0, 40, 15);
    format.setValue("BarcodeChecksum", true);
    format.setValue("BarcodeAlign", 2);
    format.setValue("BarcodeText", false);
    format.setValue("BarcodeTextSize", 7);
    label.BuildLabelReport(format, LabelItem());
    const auto *barcode = designed<TBarcodeView>();
    ASSERT_NE(barcode, nullptr);
    // Type 4 arrives as Code39 and align 2 as THAlign::Right; the text font is the Liberation
    // Serif that SetBarcode sets.
    EXPECT_EQ(barcode->barType(), TBarcodeType::Code39);
    EXPECT_EQ(barcode->dataField(), "Barcode");
    EXPECT_TRUE(barcode->calcCheckSum());
    EXPECT_EQ(barcode->hAlign(), THAlign::Right);
    EXPECT_FALSE(barcode->showText());
    EXPECT_EQ(barcode->font().size, 7);
    EXPECT_EQ(barcode->font().name, "Liberation Serif");
}

TEST_F(LabelBuild, TheAutomaticTypeFollowsTheFormatsBarcodeField)
{
    const struct {
        const char *field;
        const char *value;
        TBarcodeType type;
    } cases[] = {
        {"Barcode", "4006381333931", TBarcodeType::EAN13},
        {"Barcode", "036000291452", TBarcodeType::UPC_A},
        {"Barcode", "12345", TBarcodeType::Code128C},
        {"Barcode", "12345678901234", TBarcodeType::Code128C},
        {"Barcode", "ABC-12", TBarcodeType::Code39},
        // The printed code is the Barcode field's; another field may choose its type.
        {"ItemCode", "4711", TBarcodeType::Code128C},
        {"Description", "4711", TBarcodeType::Code39},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        TVariantRecord format = LabelFormat();
        SetBarcode(format, -1, 0, 40, 15);
        // The format's Barcode column names the item field the type is chosen from: ItemCode 4711
        // is plain digits, giving Code 128 C, and Description Milk is not, giving Code 39.
        format.setValue("Barcode", c.field);
        TVariantRecord item = LabelItem();
        item.setValue("Barcode", c.value);
        item.setValue("ItemCode", "4711");
        item.setValue("Description", "Milk");
        label.BuildLabelReport(format, item);
        ASSERT_NE(printed<TBarcodeView>(), nullptr) << boxes.boxes.back().message.toStdString();
        EXPECT_EQ(printed<TBarcodeView>()->barType(), c.type);
        EXPECT_EQ(printed<TBarcodeView>()->text(), c.value);
        // The bars of the chosen type span the 40 mm box, whatever type was measured first.
        EXPECT_NEAR(printed<TBarcodeView>()->realBounds().width(), MmToReportUnits(40), 0.5);
    }
}

TEST_F(LabelBuild, AnItemWithoutBarcodePrintsEverythingElse)
{
    TVariantRecord format = LabelFormat();
    SetField(format, 1, "ItemCode", 0, 0, 30);
    SetBarcode(format, 16, 0, 40, 15);
    TVariantRecord item = LabelItem();
    item.setValue("Barcode", "");
    label.BuildLabelReport(format, item);
    // An empty code drops only the barcode object; the build still succeeds and shows no message
    // box.
    EXPECT_EQ(printed<TBarcodeView>(), nullptr);
    ASSERT_NE(printed<TMemoView>(), nullptr);
    EXPECT_EQ(printed<TMemoView>()->text(), "4711");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(LabelBuild, PicturesComeFromTheItemsImageFile)
{
    TVariantRecord format = LabelFormat();
    const QVariantMap image = {
        {"PrintImage", true}, {"ImageX", 30}, {"ImageY", 2}, {"ImageW", 20}, {"ImageH", 10}};
    format.setValues(image);

    TVariantRecord item = LabelItem();
    label.BuildLabelReport(format, item);
    // With no image file name the picture view is still printed, empty and with zero height. With
    // a file, the 4 x 2 picture fills the 20 mm box width.
    ASSERT_NE(printed<TPictureView>(), nullptr);
    EXPECT_TRUE(printed<TPictureView>()->picture().isNull());
    EXPECT_EQ(printed<TPictureView>()->height(), 0);

    QImage logo(4, 2, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString fileName = folder.filePath("logo.png");
    ASSERT_TRUE(logo.save(fileName));
    item.setValue("ImageFile", fileName);
    label.BuildLabelReport(format, item);
    ASSERT_NE(printed<TPictureView>(), nullptr);
    EXPECT_EQ(printed<TPictureView>()->picture().size(), QSize(4, 2));
    EXPECT_DOUBLE_EQ(printed<TPictureView>()->rect().width(), 20 * k);
    EXPECT_DOUBLE_EQ(printed<TPictureView>()->left(), 30 * k);
    EXPECT_TRUE(boxes.boxes.empty());
}

// Pictures read once are kept for the labels after; a picture file that changed in any way
// (content, size, time, another file put in its place) is printed as it is now.
TEST_F(LabelBuild, APictureIsPrintedAsItsFileIsNow)
{
    TVariantRecord format = LabelFormat();
    const QVariantMap image = {
        {"PrintImage", true}, {"ImageX", 30}, {"ImageY", 2}, {"ImageW", 20}, {"ImageH", 10}};
    format.setValues(image);
    const QString fileName = folder.filePath("logo.bmp");
    TVariantRecord item = LabelItem();
    item.setValue("ImageFile", fileName);
    // Writes within one tick of the file system's clock get the same time: each change gets a
    // time of its own.
    std::time_t modified = 1000000;
    // Sets the access and modification times to whole seconds, so a case can give different
    // contents the same time, or a same-size file a new time.
    const auto stamp = [&](std::time_t seconds) {
        const timespec times[2] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(fileName).constData(), times, 0), 0);
    };
    // Uncompressed, so that pictures of one size are files of one size.
    const auto bmp = [](QSize size, Qt::GlobalColor colour) {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "BMP");
        return bytes;
    };
    const auto write = [](const QString &name, const QByteArray &bytes) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };

    const struct {
        const char *what;
        std::function<void()> change;
        QSize size;  // none when the label is refused
        QColor colour;
        const char *reason;
    } cases[] = {
        {"first read",
         [&] {
             write(fileName, bmp({4, 2}, Qt::red));
             stamp(modified);
         },
         {4, 2},
         Qt::red,
         ""},
        {"unchanged", [] {}, {4, 2}, Qt::red, ""},
        {"same size, new time",
         [&] {
             write(fileName, bmp({4, 2}, Qt::green));
             stamp(++modified);
         },
         {4, 2},
         Qt::green,
         ""},
        {"another file put in its place, same size and time",
         [&] {
             write(folder.filePath("other.bmp"), bmp({4, 2}, Qt::blue));
             ASSERT_TRUE(QFile::remove(fileName));
             ASSERT_TRUE(QFile::rename(folder.filePath("other.bmp"), fileName));
             // modified still holds the previous case's time, so only the file itself differs from
             // it.
             stamp(modified);
         },
         {4, 2},
         Qt::blue,
         ""},
        {"another size",
         [&] {
             write(fileName, bmp({6, 3}, Qt::red));
             stamp(modified);
         },
         {6, 3},
         Qt::red,
         ""},
        {"no picture any more",
         [&] {
             write(fileName, "not a picture");
             stamp(++modified);
         },
         {},
         {},
         "cannot be loaded"},
        {"removed", [&] { ASSERT_TRUE(QFile::remove(fileName)); }, {}, {}, "does not exist"},
        {"back again",
         [&] {
             write(fileName, bmp({4, 2}, Qt::red));
             stamp(modified);
         },
         {4, 2},
         Qt::red,
         ""},
    };
    // The cases run in order on one label and one file, so each passes only if the build noticed
    // what changed since the case before. That change is the contents alone, the file alone with
    // size and time kept, or the size alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        label.BuildLabelReport(format, item);
        // A refused case is checked by its refusal text alone and skips the picture checks.
        if (c.size.isEmpty()) {
            EXPECT_EQ(label.preparedReport(), nullptr);
            EXPECT_TRUE(label.refusal().contains(c.reason)) << label.refusal().toStdString();
            continue;
        }
        ASSERT_NE(printed<TPictureView>(), nullptr) << label.refusal().toStdString();
        EXPECT_EQ(printed<TPictureView>()->picture().size(), c.size);
        EXPECT_EQ(printed<TPictureView>()->picture().pixelColor(0, 0), c.colour);
    }
}

// A label that cannot be prepared must not leave the previous item's label to be shown or
// printed for this one. It says why without a box, so that moving on through the items is never
// stopped; printing it shows the reason in a box and prints nothing.
TEST_F(LabelBuild, AFailedLabelClearsThePreviewAndLeavesNothingToPrint)
{
    // A folder, a named pipe and a file named .emf are image files that exist but are refused; the
    // pipe's writer keeps a build that opens it from blocking.
    ASSERT_TRUE(QDir(folder.path()).mkdir("pictures.png"));
    const FifoWithAWriter pipe(folder.filePath("pipe.png"));
    ASSERT_TRUE(pipe.made);
    QFile metafile(folder.filePath("logo.emf"));
    ASSERT_TRUE(metafile.open(QIODevice::WriteOnly));
    metafile.write("not really a metafile");
    metafile.close();

    const struct {
        const char *what;
        std::function<void(TVariantRecord &format, TVariantRecord &item)> change;
        const char *reason;
    } cases[] = {
        {"missing picture",
         [&](TVariantRecord &format, TVariantRecord &item) {
             format.setValue("PrintImage", true);
             item.setValue("ImageFile", folder.filePath("missing.png"));
         },
         "missing.png\" does not exist"},
        {"folder for a picture",
         [&](TVariantRecord &format, TVariantRecord &item) {
             format.setValue("PrintImage", true);
             item.setValue("ImageFile", folder.filePath("pictures.png"));
         },
         "pictures.png\" is a folder"},
        {"pipe for a picture",
         [&](TVariantRecord &format, TVariantRecord &item) {
             format.setValue("PrintImage", true);
             item.setValue("ImageFile", pipe.path);
         },
         "pipe.png\" is not a regular file"},
        {"metafile",
         [&](TVariantRecord &format, TVariantRecord &item) {
             format.setValue("PrintImage", true);
             item.setValue("ImageFile", metafile.fileName());
         },
         "EMF"},
        {"code the type cannot encode",
         [](TVariantRecord &format, TVariantRecord &item) {
             SetBarcode(format, 16, 0, 40, 15);
             item.setValue("Barcode", "ABC");
         },
         "\"ABC\""},
        {"odd number of digits in interleaved 2 of 5",
         [](TVariantRecord &format, TVariantRecord &item) {
             // Type 0 is interleaved 2 of 5, which pairs its digits, so five digits are refused.
             SetBarcode(format, 0, 0, 40, 15);
             item.setValue("Barcode", "12345");
         },
         "even number of digits"},
        {"automatic type naming a missing field",
         [](TVariantRecord &format, TVariantRecord &) {
             SetBarcode(format, -1, 0, 40, 15);
             format.setValue("Barcode", "* Price");
         },
         "* Price"},
        {"unknown barcode type",
         [](TVariantRecord &format, TVariantRecord &) { SetBarcode(format, 26, 0, 40, 15); }, "26"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A good label is built first, so a preview and a prepared report exist that the failing
        // build must clear.
        label.BuildLabelReport(LabelFormat(), LabelItem());
        ASSERT_NE(label.preparedReport(), nullptr);
        ASSERT_NE(preview.shown, nullptr);
        EXPECT_TRUE(label.refusal().isEmpty());

        TVariantRecord format = LabelFormat();
        TVariantRecord item = LabelItem();
        c.change(format, item);
        label.BuildLabelReport(format, item);
        EXPECT_EQ(label.preparedReport(), nullptr);
        EXPECT_EQ(preview.shown, nullptr);
        EXPECT_TRUE(boxes.boxes.empty());
        // 4711 is the sample item's code, so the refusal says which item failed.
        EXPECT_TRUE(label.refusal().contains("4711"));
        EXPECT_TRUE(label.refusal().contains(c.reason)) << label.refusal().toStdString();
        EXPECT_FALSE(label.DoNotUpdateLabel());

        TSessionLines session;
        // Printing the refused label prints no copies, shows the refusal once in a box and writes
        // no session line.
        EXPECT_EQ(PrintLabel(label, format, item, 1, session), 0);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].message, label.refusal());
        EXPECT_TRUE(session.lines().isEmpty());
        // Clears the recorded box so the next case starts again from none.
        boxes.boxes.clear();
    }
}

TEST_F(LabelBuild, ThreeColumnsStillShowOneLabelInTheFirstColumn)
{
    TVariantRecord format = LabelFormat();
    SetField(format, 1, "ItemCode", 2, 3, 30);
    SetBarcode(format, 16, 0, 40, 15);
    format.setValue("NoofColumns", 3);
    format.setValue("PaperWidth", 180);
    label.BuildLabelReport(format, LabelItem());
    ASSERT_NE(label.preparedReport(), nullptr);
    const TPreparedPage &printedPage = label.preparedReport()->pages.at(0);
    EXPECT_EQ(label.preparedReport()->pages.size(), 1u);
    // One label prints once, in the first column: the memo at 2 mm and the barcode at its 4 mm X,
    // with nothing in the other two columns.
    ASSERT_EQ(printedPage.objects.size(), 2u);
    EXPECT_DOUBLE_EQ(printedPage.objects[0]->left(), 2 * k);
    EXPECT_DOUBLE_EQ(printedPage.objects[1]->left(), 4 * k);
}

TEST_F(LabelBuild, TheZoomSettingsApplyAfterEachBuild)
{
    const int savedZoom = ProductSettings.InitialLabelZoom;
    const int savedMode = ProductSettings.InitialLabelZoomMode;
    const struct {
        int mode;
        int zoom;
        TZoomMode expectedMode;
        double expectedZoom;
    } cases[] = {
        {0, 150, TZoomMode::Default, 1.5},
        {1, 150, TZoomMode::WholePage, 0.25},
        {2, 150, TZoomMode::PageWidth, 0.25},
        {7, 80, TZoomMode::Default, 0.8},
    };
    // Mode 0 applies the stored percentage as the zoom, so 150 gives 1.5. Modes 1 and 2 pick whole
    // page or page width and leave the zoom at the 0.25 set before each build. The unknown mode 7
    // falls back to Default with its percentage, so 80 gives 0.8.
    for (const auto &c : cases) {
        ProductSettings.InitialLabelZoomMode = c.mode;
        ProductSettings.InitialLabelZoom = c.zoom;
        preview.zoomValue = 0.25;
        label.BuildLabelReport(LabelFormat(), LabelItem());
        EXPECT_EQ(preview.mode, c.expectedMode) << c.mode;
        EXPECT_DOUBLE_EQ(preview.zoomValue, c.expectedZoom) << c.mode;
    }
    // Puts the product settings back so other tests see the values they started with.
    ProductSettings.InitialLabelZoom = savedZoom;
    ProductSettings.InitialLabelZoomMode = savedMode;
}

TEST_F(LabelBuild, ARequestDuringABuildIsDropped)
{
    int nested = 0;
    // The callback runs inside the build while the guard is set, so its nested build is dropped:
    // there is one show, and the guard is clear afterwards.
    preview.onShow = [&] {
        ++nested;
        EXPECT_TRUE(label.DoNotUpdateLabel());
        label.BuildLabelReport(LabelFormat(), LabelItem());
    };
    label.BuildLabelReport(LabelFormat(), LabelItem());
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(preview.showCount, 1);
    EXPECT_FALSE(label.DoNotUpdateLabel());

    preview.onShow = nullptr;
    // Setting the guard from outside drops a build the same way, so showCount stays at 1.
    label.SetDoNotUpdateLabel(true);
    label.BuildLabelReport(LabelFormat(), LabelItem());
    EXPECT_EQ(preview.showCount, 1);
    label.SetDoNotUpdateLabel(false);
}

TEST_F(LabelBuild, AnExceptionLeavesTheGuardOpenAndNothingToPrint)
{
    // Throws only once a report has been shown, so the exception leaves the build after the
    // preview has its report.
    preview.onShow = [&] {
        if (preview.shown)
            throw std::runtime_error("preview broke");
    };
    EXPECT_THROW(label.BuildLabelReport(LabelFormat(), LabelItem()), std::runtime_error);
    // After the throw the guard is clear, and both the prepared report and the preview's report
    // are gone, so a later build runs and no stale label can be printed.
    EXPECT_FALSE(label.DoNotUpdateLabel());
    EXPECT_EQ(label.preparedReport(), nullptr);
    EXPECT_EQ(preview.shown, nullptr);
}

}  // namespace
