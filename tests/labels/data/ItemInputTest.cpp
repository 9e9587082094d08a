/*
 * Tests the item-entry rules of the label program: the price rounding of RulePrice, the field
 * replacement rules that ItemRules applies to an item from the defaults row, the scale and scanner
 * inputs that feed them, and the scanner mode display. The fixture keeps in-memory item and
 * defaults tables with the rules bound to them and a recording host. The defaults row is created
 * in SetUp, so tests only edit it. Global ProductSettings and AppSystemSettings are changed by
 * some tests and restored at their end.
 */
#include <gtest/gtest.h>

#include "framework/core/FormatSettings.h"
#include "framework/core/SystemSettings.h"
#include "framework/db/MemTable.h"
#include "framework/devices/BarcodeScanner.h"
#include "labels/ItemEditorHost.h"
#include "labels/ItemRules.h"
#include "labels/ItemScale.h"
#include "labels/ItemScanner.h"
#include "labels/LabelTables.h"
#include "labels/ProductSettings.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/support/ModalRecordingBoxes.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"

#include <QRegularExpression>

#include <utility>
#include <vector>

using namespace qv;

namespace {

// Parses with English separators, so "24.55" reads the same on any system locale.
Currency Amount(const char *text)
{
    return Currency::fromText(QString::fromLatin1(text), EnglishFormatSettings);
}

// Counts focus requests for the item code and collects the text that would be typed into the
// focused editor.
class RecordingHost : public ItemEditorHost {
public:
    void focusItemCode() override { ++itemCodeFocused; }
    void insertIntoFocusedEditor(const QString &text) override { typed << text; }

    int itemCodeFocused = 0;
    QStringList typed;
};

using FieldValues = std::vector<std::pair<const char *, QVariant>>;

// The item and defaults tables in memory, with the rules bound to the items as the main window
// binds them.
class ItemInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        defaults.open();
        defaults.append();
        defaults.post();
        items.open();
    }

    // Edits the current record in place, where addItem appends a new one.
    static void set(TDataSet &dataSet, const FieldValues &values)
    {
        dataSet.edit();
        for (const auto &[name, value] : values) dataSet.fieldByName(name).setValue(value);
        dataSet.post();
    }

    void addItem(const FieldValues &values)
    {
        items.append();
        for (const auto &[name, value] : values) items.fieldByName(name).setValue(value);
        items.post();
    }

    QString item(const char *field) const { return items.fieldByName(field).asString(); }

    // Masks are formatted with the system's separators; these tests pin them.
    EnglishFormatScope englishNumbers;
    TMemTable items{LabelsTableDef()};
    TMemTable defaults{DefaultsTableDef()};
    RecordingHost host;
    // The rules are built from both tables and the host, so they are declared after those members.
    ItemRules rules{items, defaults, host};
    test::RecordingMessageBoxes boxes;
};

// Weight 2.456 with Multiplier 10 gives a price of 24.56 before rounding. Every output field
// starts with an old value so that any overwrite shows.
const FieldValues StandardItem = {
    {"ItemCode", "AB-1"}, {"Description", "Apples"}, {"Weight", 2.456},  {"Multiplier", 10.0},
    {"Field1", "old1"},   {"Field2", "old2"},        {"Field3", "old3"}, {"Field4", "old4"},
    {"Field5", "old5"},   {"Barcode", "oldB"},
};

}  // namespace

TEST(RulePrice, RoundsExactlyToTheStepWithHalvesUp)
{
    // Price is the multiplier times the weight, rounded to the nearest PriceRoundup step with
    // halves going up, minus the remove amount. For example, 10 × 2.456 = 24.56, which is 491.2
    // steps of 0.05, so 491 steps give 24.55. With 0.55 removed the price becomes 24. Then 3 × 1.5
    // = 4.5 steps of 1, which rounds up to 5.
    struct Case {
        const char *multiplier;
        const char *weight;
        const char *roundup;
        const char *remove;
        const char *price;
    } cases[] = {
        {"10", "2.456", "0.05", "0", "24.55"},
        {"10", "2.456", "0.05", "0.55", "24"},
        {"3", "1.5", "1", "0", "5"},
        // 3.5 steps exactly: binary fractions made this 3 steps.
        {"1", "0.35", "0.1", "0", "0.4"},
        // 0.4999725 rounds down even though its product rounded to four decimals is 0.5.
        {"1.2345", "0.405", "1", "0", "0"},
        // A step of 0 means no rounding rather than a division by zero.
        {"2", "1.2345", "0", "0.0345", "2.4345"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            RulePrice(Amount(c.multiplier), Amount(c.weight), Amount(c.roundup), Amount(c.remove)),
            Amount(c.price))
            << c.multiplier << " x " << c.weight << " step " << c.roundup;
    }
}

TEST_F(ItemInputTest, RulesRunInOrderAndTheLaterOneWins)
{
    // ReplaceField1 to 4 pick which numbered field receives the item code, the description, the
    // masked weight and the masked price. ReplaceField5 picks the field the barcode is copied
    // from.
    const FieldValues weighed = {{"UseWeight", true},
                                 {"ReplaceMask1", "0.000 kg"},
                                 {"ReplaceMask2", "$0.00"},
                                 {"PriceRoundup", 0.05}};
    struct Case {
        const char *name;
        FieldValues rules;
        FieldValues expected;
    } cases[] = {
        {"every rule",
         {{"ReplaceField1", 1},
          {"ReplaceField2", 2},
          {"ReplaceField3", 3},
          {"ReplaceField4", 4},
          {"ReplaceField5", 1}},
         {{"Field1", "AB-1"},
          {"Field2", "Apples"},
          {"Field3", "2.456 kg"},
          {"Field4", "$24.55"},
          {"Barcode", "AB-1"}}},
        {"weight rules off without UseWeight",
         {{"UseWeight", false},
          {"ReplaceField1", 1},
          {"ReplaceField3", 3},
          {"ReplaceField4", 4},
          {"ReplaceField5", 4}},
         {{"Field1", "AB-1"}, {"Field3", "old3"}, {"Field4", "old4"}, {"Barcode", "old4"}}},
        {"numbers outside 1 to 15 are off",
         {{"ReplaceField1", 0},
          {"ReplaceField2", 16},
          {"ReplaceField3", -1},
          {"ReplaceField5", 16}},
         {{"Field1", "old1"}, {"Field2", "old2"}, {"Field3", "old3"}, {"Barcode", "oldB"}}},
        {"description and price on one field",
         {{"ReplaceField2", 5}, {"ReplaceField4", 5}},
         {{"Field5", "$24.55"}, {"Field2", "old2"}}},
        {"barcode copies the field just filled",
         {{"ReplaceField1", 3}, {"ReplaceField5", 3}},
         {{"Field3", "AB-1"}, {"Barcode", "AB-1"}}},
    };
    addItem(StandardItem);
    // All five rules are zeroed before each case because set() only writes the fields it is given.
    // The case's own rules come after the weighing defaults so that a case can switch UseWeight
    // off.
    for (const Case &c : cases) {
        set(defaults, {{"ReplaceField1", 0},
                       {"ReplaceField2", 0},
                       {"ReplaceField3", 0},
                       {"ReplaceField4", 0},
                       {"ReplaceField5", 0}});
        set(defaults, weighed);
        set(defaults, c.rules);
        set(items, StandardItem);
        items.edit();
        // SetupFields writes the fields without posting, so the item is still in Edit afterwards
        // and is cancelled back to its standard values.
        rules.SetupFields(TFieldChange::ByUser);
        for (const auto &[field, value] : c.expected)
            EXPECT_EQ(item(field), value.toString()) << c.name << ": " << field;
        EXPECT_EQ(items.state(), TDataSetState::Edit) << c.name;
        items.cancel();
    }
}

TEST_F(ItemInputTest, OnlyTheUsersChangesAndScaleReadingsOfAnEditedItemRunTheRules)
{
    struct Case {
        const char *name;
        TDataSetState state;
        TFieldChange change;
        bool runs;
    } cases[] = {
        {"shown by the program", TDataSetState::Edit, TFieldChange::ByProgram, false},
        {"item not edited", TDataSetState::Browse, TFieldChange::ByUser, false},
        {"table closed", TDataSetState::Inactive, TFieldChange::ByScale, false},
        {"user edit", TDataSetState::Edit, TFieldChange::ByUser, true},
        {"user edit of a new item", TDataSetState::Insert, TFieldChange::ByUser, true},
        {"scale reading", TDataSetState::Edit, TFieldChange::ByScale, true},
    };
    set(defaults, {{"ReplaceField1", 1}});
    addItem(StandardItem);
    // The first row is current at the start of each case. A table closed by the previous case is
    // opened again.
    for (const Case &c : cases) {
        if (!items.active())
            items.open();
        items.first();
        if (c.state == TDataSetState::Edit) {
            items.edit();
        } else if (c.state == TDataSetState::Insert) {
            items.insert();
            items.fieldByName("ItemCode").setAsString("AB-1");
        } else if (c.state == TDataSetState::Inactive) {
            items.close();
        }
        rules.SetupFields(c.change);
        EXPECT_EQ(items.state(), c.state) << c.name;
        if (items.active()) {
            // When the rules do not run, an edited item keeps old1 and a newly inserted item has
            // an empty Field1.
            EXPECT_EQ(item("Field1"), c.runs                             ? "AB-1"
                                      : c.state == TDataSetState::Insert ? ""
                                                                         : "old1")
                << c.name;
            items.cancel();
        }
    }
}

TEST_F(ItemInputTest, ANewItemTakesTheDefaultMultiplierAndStartsAtItsCode)
{
    set(defaults, {{"DefMultiplier", 1.23456}});
    items.append();
    // The default multiplier 1.23456 is stored rounded to four decimals as 1.2346. The weight
    // starts at zero, not null, and appending moves the focus to the item code once.
    EXPECT_DOUBLE_EQ(items.fieldByName("Multiplier").asFloat(), 1.2346);
    EXPECT_FALSE(items.fieldByName("Weight").isNull());
    EXPECT_EQ(items.fieldByName("Weight").asFloat(), 0.0);
    EXPECT_EQ(host.itemCodeFocused, 1);
}

TEST_F(ItemInputTest, AScaleReadingBecomesTheWeightAndRunsTheRules)
{
    set(defaults, {{"UseWeight", true}, {"ReplaceField3", 4}, {"ReplaceMask1", "0.00"}});
    addItem(StandardItem);
    ItemScale scale(items, rules);
    // The reading puts the item into Edit, becomes its weight, and runs the rules, so the 0.00
    // mask writes "12.34" into Field4.
    scale.scaleReading(12.34);
    EXPECT_EQ(items.state(), TDataSetState::Edit);
    EXPECT_DOUBLE_EQ(items.fieldByName("Weight").asFloat(), 12.34);
    EXPECT_EQ(item("Field4"), "12.34");
}

TEST_F(ItemInputTest, AChangedScalePortIsUsedByTheNextWeigh)
{
    test::PseudoTerminal first;
    test::PseudoTerminal second;
    ASSERT_TRUE(first.ready() && second.ready());
    const TProductSettings kept = ProductSettings;
    ProductSettings.PortName = first.devicePath();
    ProductSettings.ScaleCommand = QStringLiteral("W");
    ProductSettings.ScaleCommandTerminator1 = 13;
    ProductSettings.ScaleCommandTerminator2 = 10;
    ItemScale scale(items, rules);
    scale.open();
    scale.Weigh();
    // The three bytes are the command W followed by terminators 13 and 10.
    EXPECT_EQ(first.received(3), "W\r\n");

    ProductSettings.PortName = second.devicePath();
    // Changing PortName between weighs sends the next command to the new port without the scale
    // being reopened.
    scale.Weigh();
    EXPECT_EQ(second.received(3), "W\r\n");
    // Unchanged settings keep the open port.
    scale.Weigh();
    EXPECT_EQ(second.received(3), "W\r\n");
    EXPECT_TRUE(boxes.boxes.empty());
    // The global settings are restored so that later tests see the original port.
    ProductSettings = kept;
}

TEST_F(ItemInputTest, ScannedCodesFindItemsOrGoIntoTheFocusedEditor)
{
    const bool messageSound = true;
    ItemScanner scanner(items, host, messageSound);
    for (const char *code : {"AB-1", "ab-1", "C2"}) addItem({{"ItemCode", code}});
    items.first();

    // The lookup matched the row whose code is exactly "ab-1". "Ab-1" has no row, so the current
    // item stays put and a box titled with the scanned code reports it.
    scanner.ScannerDataReceived("ab-1");
    EXPECT_EQ(item("ItemCode"), "ab-1");
    scanner.ScannerDataReceived("Ab-1");
    EXPECT_EQ(item("ItemCode"), "ab-1");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Ab-1");
    EXPECT_EQ(boxes.boxes[0].message, "Item does not exist.");

    // In edit mode a scan is handed to the host as typed text, with no lookup and no box.
    scanner.toggleScannerMode();
    ASSERT_TRUE(scanner.ScannerEditMode());
    scanner.ScannerDataReceived("C2");
    EXPECT_EQ(host.typed, QStringList{"C2"});
    EXPECT_EQ(item("ItemCode"), "ab-1");
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST(ScannerModeLook, ShowsTheNewMode)
{
    // The first argument chooses edit mode.
    const ScannerModeLook search = ScannerModeLookFor(false, true);
    const ScannerModeLook edit = ScannerModeLookFor(true, true);
    EXPECT_EQ(search.ImageIndex, 34);
    EXPECT_EQ(search.Caption, "Search Mode");
    EXPECT_EQ(search.Hint, "Barcode Scanner is in Search Mode");
    EXPECT_EQ(edit.ImageIndex, 35);
    EXPECT_EQ(edit.Caption, "Edit Mode");
    EXPECT_EQ(edit.Hint, "Barcode Scanner is in Edit Mode");
}

TEST(ItemScannerBurst, EveryScanOfABurstOfUnknownCodesIsToldOneBoxAtATime)
{
    test::TempDataDir data;
    test::PseudoTerminal line;
    ASSERT_TRUE(line.ready());
    // The scanner named in AppSystemSettings is read from Scanners.ini as a serial device on the
    // pseudo-terminal.
    data.write("Scanners.ini", "[Counter]\nBackend=Serial\nDevice=" + line.devicePath().toUtf8());
    AppSystemSettings.OposScanner = QStringLiteral("Counter");
    test::ModalRecordingBoxes boxes;
    TMemTable items{LabelsTableDef()};
    items.open();
    RecordingHost host;
    const bool messageSound = false;
    ItemScanner itemScanner(items, host, messageSound);
    BarcodeScanner scanner;
    scanner.OpenScanner([&](const QString &code) { itemScanner.ScannerDataReceived(code); });

    constexpr int Scans = 3000;
    QByteArray burst;
    // 3000 unknown codes, U0 to U2999, each ended by a carriage return, are sent in one write.
    for (int i = 0; i < Scans; ++i) burst += "U" + QByteArray::number(i) + "\r";
    line.send(burst, 0);

    // Each scan is told as an unknown item, or counted among the scans refused.
    static const QRegularExpression refusedCount(QStringLiteral("^(\\d+) scans were refused"));
    // A scan counts once for an "Item does not exist." box, or is included in the number that a
    // refused-scans box reports.
    auto accountedFor = [&] {
        int told = 0;
        for (const auto &box : boxes.boxes) {
            const QRegularExpressionMatch refused = refusedCount.match(box.message);
            told += refused.hasMatch() ? refused.captured(1).toInt()
                                       : int(box.message == "Item does not exist.");
        }
        return told;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return accountedFor() >= Scans; }, 60000));
    // After the wait, a short pause makes sure no extra boxes arrive beyond the 3000 scans. The
    // recorder's deepest count must stay 1, and the first box is for the first code.
    QTest::qWait(200);
    EXPECT_EQ(accountedFor(), Scans);
    EXPECT_EQ(boxes.deepest, 1);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.front().heading, "U0");
    scanner.CloseScanner();
    // The scanner is closed and the global settings reset so that later tests open no scanner.
    AppSystemSettings = TAppSystemSettings();
}
