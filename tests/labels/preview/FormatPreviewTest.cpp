/*
 * Tests how TFormatPreview builds a one-label report from a format record and the editor's
 * controls. Each build yields a page with the format's paper, margins and columns, a band with an
 * outline, a number memo and a tagged memo for each printed field, and the barcode; it also covers
 * frame lines, barcode type, size and text settings, and the prepared report handed to a fake
 * previewer. The FormatPreviewBuild fixture keeps one format row in a memory table, controls for
 * an A4 sheet, and frame lines. setField and setPaper change these, build() runs
 * BuildFormatPreview, and page(), band() and object() read the first page and band of the built
 * report. The last test renders the shown page and checks its pixels.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>

#include <set>

#include "framework/core/ConvertError.h"
#include "framework/core/FormatSettings.h"
#include "framework/db/Field.h"
#include "framework/db/MemTable.h"
#include "framework/report/BarcodeSymbol.h"
#include "framework/report/BarcodeView.h"
#include "framework/report/MemoView.h"
#include "framework/report/ReportError.h"
#include "framework/report/ReportExport.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ShapeView.h"
#include "labels/FormatPreview.h"
#include "labels/LabelTables.h"
#include "tests/labels/report/LabelFixture.h"

using namespace qv;

namespace {

// Every expected position below is written in millimetres and scaled by k into report units.
constexpr double k = ReportUnitsPerMm;
// Positions are compared to a tenth of a millimetre.
constexpr double Tolerance = 0.1 * ReportUnitsPerMm;

// An A4 sheet of three columns of 63.5 x 38.1 mm labels, with a barcode.
TFormatPreviewControls SheetControls()
{
    // Sizes and margins are in millimetres; pitchHorz is the step from one column's left edge to
    // the next, which the right-margin case below uses.
    TFormatPreviewControls controls;
    controls.paperWidth = 210.1;
    controls.paperHeight = 296.9;
    controls.left = 4.8;
    controls.top = 15.1;
    controls.boxWidth = 63.5;
    controls.boxHeight = 38.1;
    controls.pitchHorz = 66;
    controls.columns = 3;
    controls.printBarcode = true;
    controls.barLeft = 20;
    controls.barTop = 25;
    controls.barWidth = 40;
    controls.barHeight = 10;
    controls.barShowText = true;
    controls.barTextSize = QStringLiteral("8");
    controls.barTextFont = QStringLiteral("Liberation Sans");
    controls.angle = QStringLiteral("0");
    return controls;
}

// One field of a format row: slot is the number substituted into the Field%1 column names, and x,
// y and w are millimetres.
struct FieldSlot {
    int slot;
    const char *field;
    const char *format;
    double x, y, w;
    int align;
    int size;
    bool bold, italic, underline, strike;
};

// The paper part of the controls; orientation 1 is landscape, and columns is a double so that a
// fractional count can be tried.
struct Paper {
    int orientation;
    double width, height, left, top, boxWidth, pitchHorz, columns;
};

class FormatPreviewBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The single posted row is the format that every build reads; setField edits that row in
        // place.
        formats.open();
        formats.append();
        formats.post();
    }

    void setField(const FieldSlot &slot)
    {
        formats.edit();
        // Each column name is formed from its pattern and the slot number, so slot 7 writes
        // Field7X, Field7Y and so on.
        const auto set = [&](const char *pattern, const QVariant &value) {
            formats.fieldByName(QString::fromLatin1(pattern).arg(slot.slot)).setValue(value);
        };
        set("PrintField%1", true);
        set("Field%1", QString::fromLatin1(slot.field));
        set("Field%1Format", QString::fromLatin1(slot.format));
        set("Field%1X", slot.x);
        set("Field%1Y", slot.y);
        set("Field%1W", slot.w);
        set("Field%1Align", slot.align);
        set("Field%1Font", QStringLiteral("Liberation Serif"));
        set("Field%1Size", slot.size);
        set("Field%1Bold", slot.bold);
        set("Field%1Italic", slot.italic);
        set("Field%1Underline", slot.underline);
        set("Field%1Strike", slot.strike);
        formats.post();
    }

    void setPaper(const Paper &paper)
    {
        controls.orientation = paper.orientation;
        controls.paperWidth = paper.width;
        controls.paperHeight = paper.height;
        controls.left = paper.left;
        controls.top = paper.top;
        controls.boxWidth = paper.boxWidth;
        controls.pitchHorz = paper.pitchHorz;
        controls.columns = paper.columns;
    }

    // Passes the fixture's controls, format table and frame lines; false means the build kept the
    // previous preview.
    bool build() { return preview.BuildFormatPreview(controls, formats, frameLines); }

    const TReportPage &page() const { return *preview.report().pages().at(0); }
    const TReportBand &band() const { return *page().bands().at(0); }
    template <typename View>
    const View &object(size_t index) const
    {
        // A dynamic_cast on a reference throws std::bad_cast when the object at that index has
        // another type, so a wrong order fails the test instead of reading the wrong object.
        return dynamic_cast<const View &>(*band().objects().at(index));
    }
    std::vector<const TMemoView *> fieldMemos() const
    {
        std::vector<const TMemoView *> memos;
        for (const auto &object : band().objects()) {
            auto *memo = dynamic_cast<const TMemoView *>(object.get());
            // The outline and the number memos carry tag 0, while a field memo carries its slot
            // number, so this keeps the field memos only.
            if (memo && memo->tag() != 0)
                memos.push_back(memo);
        }
        return memos;
    }

    TMemTable formats{FormatsTableDef()};
    TFormatPreviewControls controls = SheetControls();
    TPreviewFrameLines frameLines;
    test::FakePreviewer previewer;
    // The preview shows its prepared report through the fake previewer, which records the report
    // shown, the zoom mode and how many times it was shown.
    TFormatPreview preview{previewer};
};

// Description is slot 2, centred (align 1), bold and underlined; Price is slot 7, right-aligned
// (align 2), italic and struck out, with a two-decimal number format.
const FieldSlot Description = {2, "Description", "", 10, 5, 40, 1, 12, true, false, true, false};
const FieldSlot Price = {7, "Price", "N%10.2f", 2, 20, 30, 2, 8, false, true, false, true};

TEST_F(FormatPreviewBuild, EachPrintedFieldHasANumberTagAndATaggedMemo)
{
    setField(Description);
    setField(Price);
    ASSERT_TRUE(build());

    const auto &objects = band().objects();
    // The order is outline, Description's number and memo, Price's number and memo, then the
    // barcode, which the indices below rely on.
    ASSERT_EQ(objects.size(), 6u);
    const auto &outline = object<TShapeView>(0);
    EXPECT_EQ(outline.tag(), 0);
    EXPECT_EQ(outline.rect(), QRectF(0, 0, 63.5 * k, 38.1 * k));
    EXPECT_NEAR(band().width(), 63.5 * k, Tolerance);
    EXPECT_NEAR(band().height(), 38.1 * k, Tolerance);

    const struct {
        const FieldSlot &slot;
        size_t numberTag;
        QString text;
        THAlign align;
        double memoHeight;  // 1.3 character heights of the field's font
    } fields[] = {
        {Description, 1, "Description", THAlign::Center, 1.3 * 16},
        {Price, 3, " 999999" + QString(CurrentFormat().DecimalSeparator) + "99", THAlign::Right,
         1.3 * 11},
    };
    for (const auto &field : fields) {
        SCOPED_TRACE(field.slot.slot);
        const auto &number = object<TMemoView>(field.numberTag);
        EXPECT_EQ(number.tag(), 0);
        EXPECT_EQ(number.text(), QString::number(field.slot.slot));
        // The number stands 1.5 mm left of its field and is 2 mm wide: for Description at x 10 it
        // spans 8.5 to 10.5 mm.
        EXPECT_NEAR(number.left(), (field.slot.x - 1.5) * k, Tolerance);
        EXPECT_NEAR(number.top(), field.slot.y * k, Tolerance);
        EXPECT_NEAR(number.width(), 2 * k, Tolerance);
        EXPECT_DOUBLE_EQ(number.height(), 1.4 * 7);
        EXPECT_EQ(number.font(), (TReportFont{"Arial Narrow", 5}));
        EXPECT_EQ(number.hAlign(), THAlign::Right);
        EXPECT_FALSE(number.wordWrap());

        const auto &memo = object<TMemoView>(field.numberTag + 1);
        EXPECT_EQ(memo.tag(), field.slot.slot);
        EXPECT_EQ(memo.text(), field.text);
        EXPECT_NEAR(memo.left(), field.slot.x * k, Tolerance);
        EXPECT_NEAR(memo.top(), field.slot.y * k, Tolerance);
        EXPECT_NEAR(memo.width(), field.slot.w * k, Tolerance);
        EXPECT_DOUBLE_EQ(memo.height(), field.memoHeight);
        EXPECT_EQ(memo.font(),
                  (TReportFont{"Liberation Serif", field.slot.size, field.slot.bold,
                               field.slot.italic, field.slot.underline, field.slot.strike}));
        EXPECT_EQ(memo.hAlign(), field.align);
        EXPECT_FALSE(memo.wordWrap());
    }
    const auto &barcode = object<TBarcodeView>(5);
    EXPECT_EQ(barcode.tag(), PreviewBarcodeTag);
    EXPECT_EQ(barcode.text(), "12345678");

    // Names are unique in a build, and a rebuild replaces the objects rather than adding to them.
    std::set<QString> names = {page().name(), band().name()};
    for (const auto &object : objects) names.insert(object->name());
    // Eight distinct names: the page, the band and the six objects.
    EXPECT_EQ(names.size(), 8u);
    // A second build on the same preview must replace the page and objects rather than add a page
    // or duplicate them.
    ASSERT_TRUE(build());
    EXPECT_EQ(preview.report().pages().size(), 1u);
    EXPECT_EQ(band().objects().size(), 6u);

    // The prepared label stands at the page's margins, shown whole-page.
    ASSERT_NE(previewer.shown, nullptr);
    EXPECT_EQ(previewer.shown, preview.preparedReport());
    EXPECT_EQ(previewer.mode, TZoomMode::WholePage);
    const auto &printed = previewer.shown->pages.at(0).objects;
    ASSERT_EQ(printed.size(), 6u);
    // On the band the outline stands at 0, 0; on the prepared page it is moved by the margins, 4.8
    // and 15.1 mm.
    EXPECT_NEAR(printed[0]->left(), 4.8 * k, Tolerance);
    EXPECT_NEAR(printed[0]->top(), 15.1 * k, Tolerance);
    EXPECT_NEAR(printed[0]->width(), 63.5 * k, Tolerance);
}

TEST_F(FormatPreviewBuild, ThePageHasTheFormatsPaperColumnsAndMargins)
{
    // For the sheet, the right margin is 210.1 − 4.8 − 2 × 66 − 63.5 = 9.8 mm; for the turned
    // landscape paper, 100 − 3 − 60 = 37 mm; for the envelope, 241.3 − 0 − 241.3 = 0.
    const struct {
        const char *name;
        Paper paper;
        double pageWidth, pageHeight, pageLeft, pageTop, pageRight;
        int pageColumns;
    } cases[] = {
        // The right margin is what is right of the last column.
        {"sheet", {0, 210.1, 296.9, 4.8, 15.1, 63.5, 66, 3}, 210.1, 296.9, 4.8, 15.1, 9.8, 3},
        {"roll", {0, 58, 40, 0, 0, 58, 0, 1}, 58, 40, 0, 0, 0, 1},
        // Columns are rounded, halves to even.
        {"half columns", {0, 100, 50, 0, 0, 40, 45, 2.5}, 100, 50, 0, 0, -30, 2},
        // As the printer turns it: the paper a quarter turned, the label at the format's margins
        // from its top left corner, whatever is right of the label the right margin.
        {"landscape", {1, 50, 100, 3, 2, 60, 0, 1}, 100, 50, 3, 2, 37, 1},
        {"landscape envelope", {1, 104.9, 241.3, 0, 0, 241.3, 0, 1}, 241.3, 104.9, 0, 0, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // setPaper overwrites only the paper fields, so the barcode settings from SheetControls
        // stay the same in every case.
        setPaper(c.paper);
        ASSERT_TRUE(build());
        EXPECT_EQ(page().paperSize(), CustomPaperSize);
        EXPECT_NEAR(page().paperWidth(), c.pageWidth, 1e-9);
        EXPECT_NEAR(page().paperHeight(), c.pageHeight, 1e-9);
        EXPECT_EQ(page().orientation(), c.paper.orientation == 1 ? TPageOrientation::Landscape
                                                                 : TPageOrientation::Portrait);
        EXPECT_NEAR(page().leftMargin(), c.pageLeft, 1e-9);
        EXPECT_NEAR(page().topMargin(), c.pageTop, 1e-9);
        EXPECT_NEAR(page().rightMargin(), c.pageRight, 1e-9);
        EXPECT_EQ(page().columns(), c.pageColumns);
        // The shown page's width follows the turned paper, so the landscape case expects 100, not
        // the 50 the controls hold.
        EXPECT_NEAR(previewer.shown->pages.at(0).widthMm, c.pageWidth, 1e-9);
    }
}

TEST_F(FormatPreviewBuild, APageWithoutRoomOrATableWithoutFormatsKeepsThePreviousPreview)
{
    // This good build supplies the preview that each failing case below must leave in place.
    ASSERT_TRUE(build());
    const auto shown = previewer.shown;
    TMemTable noFormats{FormatsTableDef()};
    noFormats.open();
    const struct {
        const char *name;
        Paper paper;
        const TDataSet &table;
    } cases[] = {
        {"paper width equal to the left margin", {0, 30, 50, 30, 0, 20, 0, 1}, formats},
        {"paper height equal to the top margin", {0, 60, 20, 0, 20, 20, 0, 1}, formats},
        {"landscape: paper width equal to the top margin", {1, 20, 50, 0, 20, 10, 0, 1}, formats},
        {"landscape: paper height equal to the left margin",
         {1, 30, 100, 100, 0, 10, 0, 1},
         formats},
        {"no format", {0, 100, 50, 0, 0, 20, 0, 1}, noFormats},
    };
    // In landscape the paper's width and height swap before they are compared with the margins, so
    // a width of 20 leaves no room below a top margin of 20.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setPaper(c.paper);
        EXPECT_FALSE(preview.BuildFormatPreview(controls, c.table, frameLines));
        // showCount stays at the single show from the first build.
        EXPECT_EQ(previewer.showCount, 1);
        EXPECT_EQ(preview.preparedReport(), shown);
    }
}

TEST_F(FormatPreviewBuild, AFormatErrorEndsTheBuildAndKeepsThePreviousPreview)
{
    setField(Description);
    ASSERT_TRUE(build());
    // Slot 3's number format has a point right after the %, so building throws EConvertError.
    setField({3, "Price", "N%.2f", 0, 0, 20, 0, 8, false, false, false, false});
    EXPECT_THROW(build(), EConvertError);
    // With the faulty field switched off again, the barcode type, set past the last valid one, is
    // left as the only fault.
    formats.edit();
    formats.fieldByName("PrintField3").setValue(false);
    formats.post();
    controls.barcodeType = BarcodeTypeCount;
    EXPECT_THROW(build(), EReportError);
    EXPECT_EQ(previewer.showCount, 1);
    ASSERT_NE(preview.preparedReport(), nullptr);
    // Four objects are the outline, Description's number and memo, and the barcode from the first
    // build, so neither failed build replaced the prepared report.
    EXPECT_EQ(preview.preparedReport()->pages.at(0).objects.size(), 4u);
}

TEST_F(FormatPreviewBuild, FrameLinesAreDrawnAroundTheFieldsOnly)
{
    setField(Description);
    setField(Price);
    const TPreviewFrameLines cases[] = {
        {true, false, false, false},
        {false, true, true, false},
        {true, true, true, true},
        {false, false, false, false},
    };
    for (const TPreviewFrameLines &lines : cases) {
        frameLines = lines;
        ASSERT_TRUE(build());
        for (const TMemoView *memo : fieldMemos()) {
            const TReportFrame &frame = memo->frame();
            EXPECT_EQ(frame.left, lines.left);
            EXPECT_EQ(frame.top, lines.top);
            EXPECT_EQ(frame.bottom, lines.bottom);
            EXPECT_EQ(frame.right, lines.right);
        }
        // Objects 1 and 3 are the number memos, which never get frame lines, whatever the setting.
        EXPECT_FALSE(object<TMemoView>(1).frame().hasLines());
        EXPECT_FALSE(object<TMemoView>(3).frame().hasLines());
    }
}

TEST_F(FormatPreviewBuild, TheBarcodeSpansItsBoxAlongItsBars)
{
    using T = TBarcodeType;
    const struct {
        const char *angle;
        int type;
        double width, height;
        T expectedType;
        bool vertical;
        bool zoomed;
    } cases[] = {
        // Each item's code would choose the automatic type; the sample shows as Code128C.
        {"0", -1, 40, 10, T::Code128C, false, true},
        {"180", 6, 40, 10, T::Code128, false, true},
        {"90", 16, 10, 40, T::EAN13, true, true},
        {"270", -1, 10, 40, T::Code128C, true, true},
        {"0", -1, 0, 10, T::Code128C, false, false},
        {"90", -1, 10, 0, T::Code128C, true, false},
        {"sideways", -1, 40, 10, T::Code128C, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.angle) + " " + std::to_string(c.type));
        // An angle that is not a number, as in the sideways case, builds like 0 degrees.
        controls.angle = QString::fromLatin1(c.angle);
        controls.barcodeType = c.type;
        controls.barWidth = c.width;
        controls.barHeight = c.height;
        ASSERT_TRUE(build());
        const auto &barcode = object<TBarcodeView>(1);
        EXPECT_EQ(barcode.barType(), c.expectedType);
        EXPECT_EQ(barcode.standsVertical(), c.vertical);
        EXPECT_NEAR(barcode.left(), 20 * k, Tolerance);
        EXPECT_NEAR(barcode.top(), 25 * k, Tolerance);
        // A box with no length along the bars leaves the zoom at 1, so the length is only checked
        // when the barcode was zoomed.
        EXPECT_EQ(barcode.zoom() != 1, c.zoomed);
        // At 90 and 270 degrees the bars stand vertical, so the box's height is the length along
        // them and its width the length across.
        const double along = c.vertical ? barcode.height() : barcode.width();
        const double across = c.vertical ? barcode.width() : barcode.height();
        EXPECT_NEAR(across, (c.vertical ? c.width : c.height) * k, Tolerance);
        if (c.zoomed) {
            EXPECT_NEAR(along, (c.vertical ? c.height : c.width) * k, Tolerance);
        }
    }
}

TEST_F(FormatPreviewBuild, TheBarcodeTakesTheEditorsTextSettings)
{
    controls.barShowText = false;
    controls.barTextFont = QStringLiteral("Liberation Mono");
    controls.checkSum = true;
    controls.barcodeAlignment = 1;
    const struct {
        const char *typed;
        int size;
    } sizes[] = {{"9", 9}, {"", 0}, {"big", 0}, {"7.5", 0}};
    for (const auto &size : sizes) {
        controls.barTextSize = QString::fromLatin1(size.typed);
        ASSERT_TRUE(build());
        const auto &barcode = object<TBarcodeView>(1);
        EXPECT_EQ(barcode.font().size, size.size) << size.typed;
        EXPECT_EQ(barcode.font().name, "Liberation Mono");
        EXPECT_FALSE(barcode.showText());
        EXPECT_TRUE(barcode.calcCheckSum());
        // barcodeAlignment 1 shows as centred.
        EXPECT_EQ(barcode.hAlign(), THAlign::Center);
    }
    controls.printBarcode = false;
    ASSERT_TRUE(build());
    // No field is set in this test, so with the barcode off only the outline is left.
    EXPECT_EQ(band().objects().size(), 1u);
}

// Types that cannot encode "12345678" (EAN-8 wants 0 as its check digit, UPC-E six digits, the
// add-ons two or five, GS1-128 an application identifier) show a sample of their own; every type
// shows across its box at whatever alignment, as a label would print it.
TEST_F(FormatPreviewBuild, EveryTypeShowsASampleItCanEncodeAcrossItsBox)
{
    setField(Description);
    controls.barcodeAlignment = 2;
    // Type −1 is the automatic choice; each value up to BarcodeTypeCount is built with and without
    // a checksum.
    for (int type = -1; type < BarcodeTypeCount; ++type) {
        for (const bool checksum : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (checksum ? " with checksum" : ""));
            controls.barcodeType = type;
            controls.checkSum = checksum;
            ASSERT_TRUE(build());
            const auto &barcode = object<TBarcodeView>(3);
            EXPECT_EQ(barcode.tag(), PreviewBarcodeTag);
            EXPECT_TRUE(barcode.visible());
            // EncodeBarcode must accept the sample text the build chose, with the same checksum
            // setting.
            EXPECT_NO_THROW(EncodeBarcode(barcode.barType(), barcode.text(), checksum, false));
            EXPECT_NEAR(barcode.width(), 40 * k, Tolerance);

            const auto &shown = previewer.shown->pages.at(0).objects;
            ASSERT_EQ(shown.size(), 4u);
            const auto *printed = dynamic_cast<const TBarcodeView *>(shown.back().get());
            ASSERT_NE(printed, nullptr);
            // The printed barcode starts at the left margin plus its own 20 mm and keeps the 40 mm
            // width, even with alignment 2.
            EXPECT_NEAR(printed->realBounds().left(), (4.8 + 20) * k, Tolerance);
            EXPECT_NEAR(printed->realBounds().width(), 40 * k, Tolerance);
        }
    }
    controls.checkSum = false;
    // These types take the common sample as it is when there is no checksum.
    for (const int type : {-1, 0, 6, 9, 16, 17}) {
        controls.barcodeType = type;
        ASSERT_TRUE(build());
        EXPECT_EQ(object<TBarcodeView>(3).text(), "12345678") << type;
    }
}

TEST_F(FormatPreviewBuild, TheRenderedLabelShowsItsOutlineFieldsAndBarcode)
{
    setField(Description);
    frameLines = {true, true, true, true};
    ASSERT_TRUE(build());
    // At 192 dpi a millimetre is 192 / 25.4 ≈ 7.56 pixels; pixelAt converts page millimetres to
    // pixel coordinates this way.
    constexpr double Dpi = 192;
    const QImage image = RenderPageImage(previewer.shown->pages.at(0), Dpi);
    const auto pixelAt = [&](double xMm, double yMm) {
        return image.pixel(int(xMm * Dpi / 25.4), int(yMm * Dpi / 25.4));
    };
    const QColor buttonFace = QGuiApplication::palette().color(QPalette::Button);
    // Page coordinates: the label starts at 4.8 x 15.1 mm.
    EXPECT_EQ(QColor(pixelAt(4.8 + 60, 15.1 + 36)), buttonFace);
    // 65 mm across lies beyond the label's 63.5 mm width, and 45 mm down beyond its 38.1 mm
    // height, so both points are bare white page.
    EXPECT_EQ(pixelAt(4.8 + 65, 15.1 + 20), qRgb(255, 255, 255));
    EXPECT_EQ(pixelAt(4.8 + 30, 15.1 + 45), qRgb(255, 255, 255));

    // The field's left frame line runs down its left edge, 10 mm into the label.
    const int lineX = int((4.8 + 10) * Dpi / 25.4);
    // 2 mm below the field's top at y 5, which is still beside its left frame line.
    const int middleY = int((15.1 + 5 + 2) * Dpi / 25.4);
    int darkest = 255;
    // Checking the pixel either side of the computed x allows for rounding of the line's position.
    for (int x = lineX - 1; x <= lineX + 1; ++x)
        darkest = std::min(darkest, qGray(image.pixel(x, middleY)));
    EXPECT_LT(darkest, 100);

    // Bars across the barcode's box, none right of it.
    const auto blackPixels = [&](double fromMm, double toMm, double yMm) {
        int count = 0;
        for (int x = int(fromMm * Dpi / 25.4); x < int(toMm * Dpi / 25.4); ++x)
            count += qGray(image.pixel(x, int(yMm * Dpi / 25.4))) < 64 ? 1 : 0;
        return count;
    };
    const double barsY = 15.1 + 25 + 2;
    // Both halves of the 40 mm box hold bars, so the code is stretched across the box, and 61 to
    // 63 mm, right of its end at 60 mm, holds none.
    EXPECT_GT(blackPixels(4.8 + 20, 4.8 + 40, barsY), 20);
    EXPECT_GT(blackPixels(4.8 + 40, 4.8 + 60, barsY), 20);
    EXPECT_EQ(blackPixels(4.8 + 61, 4.8 + 63, barsY), 0);
}

}  // namespace
