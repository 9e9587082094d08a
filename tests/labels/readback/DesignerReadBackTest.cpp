/*
 * Tests reading the report designer's result back into a label format record. DesignedLabel builds
 * in memory a report such as the designer leaves, with an outline, untagged number memos,
 * slot-tagged field memos and a barcode tagged 90. ReadBackDesignedReport must then write these
 * into the fixture's single format record, and the fixture records the message boxes and watches a
 * private temporary folder. The DesignedLayout tests call ReadDesignedLayout, which parses saved
 * report XML into a TDesignedLayout, and ApplyDesignedLayout, which writes such a layout into a
 * format, directly. The last test checks the barcode type list against every type identifier.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <set>

#include "framework/core/FormatSettings.h"
#include "framework/db/MemTable.h"
#include "framework/report/BarcodeView.h"
#include "framework/report/MemoView.h"
#include "framework/report/Report.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ShapeView.h"
#include "labels/BarcodeTypeList.h"
#include "labels/DesignerReadBack.h"
#include "labels/LabelTables.h"
#include "tests/support/RecordingMessageBoxes.h"

using namespace qv;

namespace {

// Report units per millimetre. The length cases below expect 94.48825 units to give 25 mm, which
// is about 3.78 units per mm.
constexpr double k = ReportUnitsPerMm;

// Puts the slot number into a column-name pattern: "Field%1X" with 7 gives "Field7X".
QString Column(const char *pattern, int slot)
{
    return QString::fromLatin1(pattern).arg(slot);
}

// A field as the designer leaves it, in millimetres and points.
struct DesignedField {
    // slot is the memo's tag and the %1 of the format's column names. x, y and w are in
    // millimetres and size is in points.
    int slot;
    double x, y, w;
    const char *font;
    int size;
    THAlign align;
    bool bold, italic, underline, strike;
};

// Every slot moved somewhere of its own, with positions that are not whole tenths in report
// units, so that each is rounded on the way back.
DesignedField FieldOfSlot(int slot)
{
    // For example, slot 4 gives x 1.04 + 9.2 = 10.24, y 0.96 + 6.8 = 7.76 and width 14.27, with
    // DejaVu Serif at size 10, alignment 1 and only italic set. Read back, the lengths must become
    // 10.2, 7.8 and 14.3.
    return {slot,
            1.04 + slot * 2.3,
            0.96 + slot * 1.7,
            10.27 + slot,
            slot % 2 ? "Liberation Sans" : "DejaVu Serif",
            6 + slot,
            static_cast<THAlign>(slot % 3),
            slot % 2 == 1,
            slot % 3 == 1,
            slot % 4 == 1,
            slot % 5 == 1};
}

// The report the format preview builds: the outline, then per field a number tag and the tagged
// memo, then the barcode; here already as the user left it in the designer.
class DesignedLabel {
public:
    // Builds one page with a 70 by 40 mm page header band whose first object is a shape filling
    // it. The shape has no tag, so the reader must pass over it.
    DesignedLabel()
    {
        TReportPage &page = m_report.addPage();
        page.setPaperSize(256);
        m_band = &page.addPageHeader();
        m_band->setHeight(40 * k);
        m_band->setWidth(70 * k);
        m_band->addShape().setAlign(TViewAlign::Client);
    }

    TReport &report() { return m_report; }

    // The number memo sits 1.5 mm left of the field and carries no tag. Only the second memo,
    // tagged with the slot, is a field to the reader.
    void addField(const DesignedField &field)
    {
        TMemoView &number = m_band->addMemo();
        number.setText(QString::number(field.slot));
        number.setLeft((field.x - 1.5) * k);
        number.setTop(field.y * k);
        TMemoView &memo = m_band->addMemo();
        memo.setTag(field.slot);
        memo.setLeft(field.x * k);
        memo.setTop(field.y * k);
        memo.setWidth(field.w * k);
        memo.setHeight(5 * k);
        memo.font() = {QString::fromLatin1(field.font),
                       field.size,
                       field.bold,
                       field.italic,
                       field.underline,
                       field.strike};
        memo.setHAlign(field.align);
    }

    // Tag 90 marks the barcode. Left 12.34, top 20.06, width 9.95 and height 30.04 mm should round
    // to 12.3, 20.1, 10.0 and 30.0. The view is returned so that a test can change its type or
    // text afterwards.
    TBarcodeView &addBarcode()
    {
        TBarcodeView &barcode = m_band->addBarcode();
        barcode.setTag(90);
        barcode.setLeft(12.34 * k);
        barcode.setTop(20.06 * k);
        barcode.setBarType(TBarcodeType::Code39);
        barcode.setShowText(false);
        barcode.font() = {QStringLiteral("Liberation Mono"), 7};
        barcode.setRotation(90);
        barcode.setWidth(9.95 * k);
        barcode.setHeight(30.04 * k);
        return barcode;
    }

private:
    TReport m_report;
    // Set once in the constructor to the page header, which addField and addBarcode add to.
    TReportBand *m_band = nullptr;
};

class DesignerReadBack : public ::testing::Test {
protected:
    DesignerReadBack()
    {
        // The read-back's file goes to the system's temporary folder, which is a private one
        // here, to see that nothing stays behind.
        m_previousTemp = qgetenv("TMPDIR");
        // m_temp is a member, so it already exists when this body runs. The destructor body
        // restores the old TMPDIR before m_temp removes its folder.
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());

        // One record named "Shelf" in which every slot starts at X 50, Arial, bold and alignment
        // 2. The barcode starts at type -1, text shown and X 1, so each value the read-back writes
        // shows up as a change.
        formats.open();
        formats.append();
        formats.fieldByName("Name").setAsString("Shelf");
        for (int slot = 1; slot <= 15; ++slot) {
            formats.fieldByName(Column("Field%1X", slot)).setAsFloat(50);
            formats.fieldByName(Column("Field%1Font", slot)).setAsString("Arial");
            formats.fieldByName(Column("Field%1Bold", slot)).setAsBoolean(true);
            formats.fieldByName(Column("Field%1Align", slot)).setAsInteger(2);
        }
        formats.fieldByName("BarcodeType").setAsInteger(-1);
        formats.fieldByName("BarcodeText").setAsBoolean(true);
        formats.fieldByName("BarcodeX").setAsFloat(1);
        // The record is posted, then put back into edit, the state most tests start from. A test
        // that wants browse cancels the edit and keeps these posted values.
        formats.post();
        formats.edit();
    }
    ~DesignerReadBack() override { qputenv("TMPDIR", m_previousTemp); }

    double value(const QString &column) const { return formats.fieldByName(column).asFloat(); }
    // A snapshot of every field's value in column order. The failure test compares snapshots taken
    // before and after a refused read-back to show that nothing was written.
    std::vector<QVariant> record() const
    {
        std::vector<QVariant> values;
        for (int i = 0; i < formats.fieldCount(); ++i) values.push_back(formats.field(i).value());
        return values;
    }
    bool tempFolderIsEmpty() const
    {
        // Hidden entries count too, so any file the read-back leaves in the private folder fails
        // this check.
        return QDir(m_temp.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    TMemTable formats{FormatsTableDef()};
    test::RecordingMessageBoxes boxes;
    DesignedLabel label;

private:
    QTemporaryDir m_temp;
    QByteArray m_previousTemp;
};

TEST_F(DesignerReadBack, TheFormatHoldsWhatTheDesignerLeftToATenthOfAMillimetre)
{
    for (int slot = 1; slot <= 15; ++slot) label.addField(FieldOfSlot(slot));
    label.addBarcode();

    ASSERT_TRUE(ReadBackDesignedReport(label.report(), formats));

    EXPECT_TRUE(boxes.boxes.empty());
    // The read-back leaves the record in edit and does not post it.
    EXPECT_EQ(formats.state(), TDataSetState::Edit);
    for (int slot = 1; slot <= 15; ++slot) {
        SCOPED_TRACE(slot);
        const DesignedField field = FieldOfSlot(slot);
        // Rounds to a tenth as the read-back should, so 10.24 becomes 10.2 and 7.76 becomes 7.8.
        const auto tenths = [](double mm) { return std::round(mm * 10) / 10; };
        EXPECT_DOUBLE_EQ(value(Column("Field%1X", slot)), tenths(field.x));
        EXPECT_DOUBLE_EQ(value(Column("Field%1Y", slot)), tenths(field.y));
        EXPECT_DOUBLE_EQ(value(Column("Field%1W", slot)), tenths(field.w));
        EXPECT_EQ(formats.fieldByName(Column("Field%1Font", slot)).asString(), field.font);
        EXPECT_EQ(formats.fieldByName(Column("Field%1Size", slot)).asInteger(), field.size);
        const int alignment[] = {0, 2, 1};  // left, right, centre as the format codes them
        EXPECT_EQ(formats.fieldByName(Column("Field%1Align", slot)).asInteger(),
                  alignment[int(field.align)]);
        EXPECT_EQ(formats.fieldByName(Column("Field%1Bold", slot)).asBoolean(), field.bold);
        EXPECT_EQ(formats.fieldByName(Column("Field%1Italic", slot)).asBoolean(), field.italic);
        EXPECT_EQ(formats.fieldByName(Column("Field%1Underline", slot)).asBoolean(),
                  field.underline);
        EXPECT_EQ(formats.fieldByName(Column("Field%1Strike", slot)).asBoolean(), field.strike);
    }
    EXPECT_DOUBLE_EQ(value("BarcodeX"), 12.3);
    EXPECT_DOUBLE_EQ(value("BarcodeY"), 20.1);
    EXPECT_DOUBLE_EQ(value("BarcodeW"), 10.0);
    EXPECT_DOUBLE_EQ(value("BarcodeH"), 30.0);
    // Code39 is stored as 4, the same number that bcCode39 gives in the identifier test below.
    EXPECT_EQ(formats.fieldByName("BarcodeType").asInteger(), 4);
    // addBarcode turned the text off, which overwrites the true the fixture stored.
    EXPECT_FALSE(formats.fieldByName("BarcodeText").asBoolean());
    EXPECT_EQ(formats.fieldByName("BarcodeTextFont").asString(), "Liberation Mono");
    EXPECT_EQ(formats.fieldByName("BarcodeTextSize").asInteger(), 7);
    EXPECT_DOUBLE_EQ(value("BarcodeAngle"), 90);
    EXPECT_TRUE(tempFolderIsEmpty());
}

TEST_F(DesignerReadBack, TheAutomaticTypeComesBackAsTheCode128CItIsShownAs)
{
    TBarcodeView &barcode = label.addBarcode();
    barcode.setBarType(TBarcodeType::Code128C);
    barcode.setShowText(true);

    ASSERT_TRUE(ReadBackDesignedReport(label.report(), formats));
    EXPECT_EQ(formats.fieldByName("BarcodeType").asInteger(), 9);
    EXPECT_TRUE(formats.fieldByName("BarcodeText").asBoolean());
}

TEST_F(DesignerReadBack, ABrowsingFormatIsPutIntoEditMode)
{
    // Cancelling returns the record to browse with its posted values, so the read-back must put it
    // into edit itself.
    formats.cancel();
    label.addField(FieldOfSlot(4));

    ASSERT_TRUE(ReadBackDesignedReport(label.report(), formats));
    EXPECT_EQ(formats.state(), TDataSetState::Edit);
    // 1.04 + 4 × 2.3 = 10.24, which is kept as 10.2.
    EXPECT_DOUBLE_EQ(value("Field4X"), 10.2);
}

TEST_F(DesignerReadBack, AFailureChangesNothingAndIsShownOnce)
{
    // Slot 1 is valid and is added first. A read-back that wrote fields one at a time would
    // already have changed Field1 before refusing the font name of more than 40 characters on slot
    // 2.
    const auto tooLongFont = [](DesignedLabel &label) {
        label.addField(FieldOfSlot(1));
        DesignedField field = FieldOfSlot(2);
        field.font = "A font name longer than the forty characters a format holds";
        label.addField(field);
        label.addBarcode();
    };
    // The only page holds a master data band with a tagged memo but no page header, so no label
    // band is found.
    const auto noBand = [](DesignedLabel &label) {
        label.report().clear();
        label.report().addPage().addMasterData().addMemo().setTag(1);
    };
    const auto noPage = [](DesignedLabel &label) { label.report().clear(); };
    const struct {
        const char *name;
        std::function<void(DesignedLabel &)> design;
        TDataSetState state;
        // A piece of text the error message must contain.
        const char *reason;
    } cases[] = {
        {"a value the format refuses", tooLongFont, TDataSetState::Edit, "Field2Font"},
        {"the same while browsing", tooLongFont, TDataSetState::Browse, "Field2Font"},
        {"no label band", noBand, TDataSetState::Edit, "band"},
        {"no page", noPage, TDataSetState::Browse, "band"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's table, so each one sets its own starting state. Browse
        // cancels any edit, and Edit re-enters edit when an earlier case left the table browsing.
        if (c.state == TDataSetState::Browse)
            formats.cancel();
        else if (formats.state() == TDataSetState::Browse)
            formats.edit();
        const std::vector<QVariant> before = record();
        // Each case designs a new label, because the failing designs clear or extend the report.
        DesignedLabel designed;
        c.design(designed);
        // Cleared so that the count below covers only this case's call.
        boxes.boxes.clear();

        EXPECT_FALSE(ReadBackDesignedReport(designed.report(), formats));

        EXPECT_EQ(record(), before);
        EXPECT_EQ(formats.state(), c.state);
        // A refused read-back must also leave the record unmodified, so nothing is waiting to be
        // posted.
        EXPECT_FALSE(formats.modified());
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Error);
        EXPECT_EQ(boxes.boxes[0].heading, "The designer's result could not be read.");
        EXPECT_TRUE(boxes.boxes[0].message.contains(QLatin1String(c.reason)))
            << boxes.boxes[0].message.toStdString();
        EXPECT_TRUE(tempFolderIsEmpty());
    }
}

TEST_F(DesignerReadBack, NumbersReadTheSameUnderAFrenchNumberFormat)
{
    const TFormatSettings settings = CurrentFormat();
    const QLocale locale;
    // Switches the global decimal separator to a comma and the default locale to French. The
    // values 25, 12.5 and 30.2 must still read back unchanged.
    CurrentFormat().DecimalSeparator = QLatin1Char(',');
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    label.addField(
        {3, 25, 12.5, 30.2, "Liberation Sans", 9, THAlign::Left, false, false, false, false});

    const bool read = ReadBackDesignedReport(label.report(), formats);
    // Restored before any assertion, because a failing ASSERT returns early and would leave the
    // comma and French locale in place for later tests.
    CurrentFormat() = settings;
    QLocale::setDefault(locale);

    ASSERT_TRUE(read);
    EXPECT_DOUBLE_EQ(value("Field3X"), 25.0);
    EXPECT_DOUBLE_EQ(value("Field3Y"), 12.5);
    EXPECT_DOUBLE_EQ(value("Field3W"), 30.2);
}

// A saved report with one band holding the objects given.
QByteArray SavedBand(const char *objects)
{
    // Wraps the objects in root, page and page header elements, the nesting the reader takes
    // fields from.
    return QByteArray("<?xml version=\"1.0\"?><TReport><TReportPage><TPageHeader>") + objects +
           "</TPageHeader></TReportPage></TReport>";
}

TEST(DesignedLayout, LengthsAreKeptToATenthOfAMillimetre)
{
    // 94.48825 units are 25 mm. 94.2 and 94.3 give about 24.92 and 24.95, which round to 24.9 and
    // 25.0. Negative lengths round the same way, so -94.3 gives -25.0.
    const struct {
        double units;
        double mm;
    } cases[] = {
        {94.48825, 25.0}, {94.2, 24.9}, {94.3, 25.0}, {0, 0}, {-3.77953, -1.0}, {-94.3, -25.0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(FormatLengthFromReportUnits(c.units), c.mm) << c.units;
}

TEST(DesignedLayout, FieldStylesAndAlignmentsAreReadAsTheFormatCodesThem)
{
    // Font.Style is a bit set with 1 bold, 2 italic, 4 underline and 8 strike, so 13 = 1 + 4 + 8
    // and 6 = 2 + 4. A word such as "bold" sets nothing. Only the exact spellings haCenter and
    // haRight give 1 and 2. haBlock, a lower-case spelling or no HAlign at all give 0.
    const struct {
        const char *attributes;
        int alignment;
        bool bold, italic, underline, strike;
    } cases[] = {
        {"Font.Style=\"13\"", 0, true, false, true, true},
        {"Font.Style=\"6\"", 0, false, true, true, false},
        {"Font.Style=\"1\" HAlign=\"haCenter\"", 1, true, false, false, false},
        {"HAlign=\"haRight\"", 2, false, false, false, false},
        {"HAlign=\"haBlock\"", 0, false, false, false, false},
        {"HAlign=\"hacenter\"", 0, false, false, false, false},
        {"Font.Style=\"bold\"", 0, false, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attributes);
        QString error;
        const auto layout = ReadDesignedLayout(
            SavedBand(QByteArray("<TMemoView Tag=\"5\" ") + c.attributes + "/>"), error);
        ASSERT_TRUE(layout) << error.toStdString();
        ASSERT_EQ(layout->fields.size(), 1u);
        const TDesignedField &field = layout->fields[0];
        EXPECT_EQ(field.slot, 5);
        EXPECT_EQ(field.alignment, c.alignment);
        EXPECT_EQ(field.bold, c.bold);
        EXPECT_EQ(field.italic, c.italic);
        EXPECT_EQ(field.underline, c.underline);
        EXPECT_EQ(field.strike, c.strike);
    }
}

TEST(DesignedLayout, OnlyObjectsTaggedWithASlotOrAsTheBarcodeAreRead)
{
    QString error;
    const auto layout = ReadDesignedLayout(
        SavedBand("<TShapeView/><TMemoView Tag=\"0\"/><TMemoView Tag=\"16\"/>"
                  "<TMemoView Tag=\"89\"/><TMemoView Tag=\"abc\"/><TMemoView Tag=\"-1\"/>"
                  "<TMemoView Tag=\"15\"/><TBarcodeView Tag=\"91\"/>"),
        error);
    ASSERT_TRUE(layout) << error.toStdString();
    ASSERT_EQ(layout->fields.size(), 1u);
    EXPECT_EQ(layout->fields[0].slot, 15);
    EXPECT_FALSE(layout->barcode);
}

TEST(DesignedLayout, NamesAreComparedWithoutRegardToCaseAndOnlyTheFirstPageAndBandCount)
{
    QString error;
    const auto layout = ReadDesignedLayout(
        "<treport><Other><treportpage><tpageheader><x tag=\"1\"/></tpageheader></treportpage>"
        "</Other><TREPORTPAGE><TMasterData><x Tag=\"2\"/></TMasterData>"
        "<TPageHeader><TMemoView TAG=\"3\" LEFT=\"94.48825\" font.name=\"Sans\"/></TPageHeader>"
        "<TPageHeader><TMemoView Tag=\"4\"/></TPageHeader></TREPORTPAGE>"
        "<TReportPage><TPageHeader><TMemoView Tag=\"5\"/></TPageHeader></TReportPage></treport>",
        error);
    ASSERT_TRUE(layout) << error.toStdString();
    ASSERT_EQ(layout->fields.size(), 1u);
    EXPECT_EQ(layout->fields[0].slot, 3);
    // LEFT="94.48825" report units comes back as 25.0 mm.
    EXPECT_DOUBLE_EQ(layout->fields[0].x, 25.0);
    EXPECT_EQ(layout->fields[0].fontName, "Sans");
}

TEST(DesignedLayout, AbsentOrUnreadableNumbersCountAsZero)
{
    QString error;
    // Numbers are read with a point only, so "94,48825" gives 0. An empty Top, a "nan" width and a
    // Font.Height of -13.0 also give 0, and a missing font name gives an empty one.
    const auto layout = ReadDesignedLayout(
        SavedBand("<TMemoView Tag=\"1\" Left=\"94,48825\" Top=\"\" Width=\"nan\" "
                  "Font.Height=\"-13.0\"/>"),
        error);
    ASSERT_TRUE(layout) << error.toStdString();
    const TDesignedField &field = layout->fields.at(0);
    EXPECT_EQ(field.x, 0);
    EXPECT_EQ(field.y, 0);
    EXPECT_EQ(field.w, 0);
    EXPECT_EQ(field.fontSize, 0);
    EXPECT_EQ(field.fontName, "");
}

TEST(DesignedLayout, TheBarcodeTypeIsReadByItsExactIdentifier)
{
    // BarType must match an identifier exactly, so the upper-case BCCODE39 and the unknown
    // bcCodePlessey give no type. ShowText is true when absent or exactly "True", and "true" gives
    // false. Rotation 270 is read as the angle in every case.
    const struct {
        const char *attributes;
        std::optional<int> type;
        bool showText;
    } cases[] = {
        {"BarType=\"bcCode39\" ShowText=\"True\"", 4, true},
        {"BarType=\"bcCode_ITF_14\" ShowText=\"False\"", 3, false},
        {"BarType=\"bcCodeEAN128C\" ShowText=\"true\"", 25, false},
        {"BarType=\"bcCodePlessey\"", std::nullopt, true},
        {"BarType=\"BCCODE39\"", std::nullopt, true},
        {"", std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.attributes);
        QString error;
        const auto layout =
            ReadDesignedLayout(SavedBand(QByteArray("<TBarcodeView Tag=\"90\" Rotation=\"270\" ") +
                                         c.attributes + "/>"),
                               error);
        ASSERT_TRUE(layout) << error.toStdString();
        ASSERT_TRUE(layout->barcode);
        EXPECT_EQ(layout->barcode->type, c.type);
        EXPECT_EQ(layout->barcode->showText, c.showText);
        EXPECT_EQ(layout->barcode->angle, 270);
    }
}

TEST(DesignedLayout, AnUnknownBarcodeTypeLeavesTheStoredOne)
{
    TMemTable formats{FormatsTableDef()};
    formats.open();
    formats.append();
    // A layout whose barcode has no type must keep the stored 16, and BarcodeText reads true
    // afterwards.
    formats.fieldByName("BarcodeType").setAsInteger(16);
    TDesignedLayout layout;
    layout.barcode = TDesignedBarcode();
    QString error;
    ASSERT_TRUE(ApplyDesignedLayout(layout, formats, error)) << error.toStdString();
    EXPECT_EQ(formats.fieldByName("BarcodeType").asInteger(), 16);
    EXPECT_TRUE(formats.fieldByName("BarcodeText").asBoolean());
}

TEST(DesignedLayout, AReportThatIsNotReadableXmlIsRefused)
{
    // Refused cases are empty text, unclosed elements, text after the root, and a page with no
    // band. Each one must return nothing and set an error text.
    for (const char *xml :
         {"", "<TReport><TReportPage>", "<TReport/>junk", "<TReport><TReportPage/></TReport>"}) {
        QString error;
        EXPECT_FALSE(ReadDesignedLayout(xml, error)) << xml;
        EXPECT_FALSE(error.isEmpty()) << xml;
    }
}

TEST(BarcodeTypeList, OffersTheAutomaticTypeAndEveryTypeTheDesignerCanLeave)
{
    const std::vector<TBarcodeTypeListItem> items = BarcodeTypeListItems();
    ASSERT_EQ(items.size(), 27u);
    EXPECT_EQ(items.front().value, AutomaticBarcodeType);
    EXPECT_TRUE(items.front().name.isEmpty());
    EXPECT_EQ(items[4].value, 3);
    EXPECT_EQ(items[4].name, "ITF_14");
    EXPECT_EQ(items.back().value, 25);
    EXPECT_EQ(items.back().name, "EAN128C");

    std::set<int> offered;
    for (const TBarcodeTypeListItem &item : items) offered.insert(item.value);
    for (int ordinal = 0; ordinal < BarcodeTypeCount; ++ordinal) {
        const TBarcodeType type = *BarcodeTypeFromOrdinal(ordinal);
        EXPECT_EQ(BarcodeTypeFromIdentifier(BarcodeTypeIdentifier(type)), type);
        EXPECT_TRUE(offered.count(ordinal)) << ordinal;
    }
}

}  // namespace
