#include <gtest/gtest.h>

#include "framework/core/SystemSettings.h"
#include "framework/devices/BarcodeScanner.h"
#include "framework/devices/KeyboardScanDecoder.h"
#include "framework/devices/OposResult.h"
#include "framework/devices/ScannerBackend.h"
#include "framework/devices/ScannerControl.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"

#include <linux/input-event-codes.h>

#include <stdexcept>
#include <utility>
#include <vector>

using namespace qv;

TEST(ScannedCode, IsTheTrimmedTextBeforeTheFirstTab)
{
    const std::pair<const char *, const char *> cases[] = {
        {"4006381333931\tEAN13", "4006381333931"},
        {"  ABC-1  ", "ABC-1"},
        {"ABC 1", "ABC 1"},
        {" X1 \tCode128\tmore", "X1"},
        {"\tEAN13", ""},
        {"\x02"
         "A1\r",
         "A1"},
    };
    for (const auto &[data, code] : cases) EXPECT_EQ(CutScannedCode(data), code) << data;
}

namespace {

struct Key {
    int code;
    int value;
};

QStringList Typed(KeyboardScanDecoder &decoder, const std::vector<Key> &keys)
{
    QStringList scans;
    for (const Key &key : keys) {
        if (const std::optional<QString> scan = decoder.keyEvent(key.code, key.value))
            scans << *scan;
    }
    return scans;
}

}  // namespace

TEST(KeyboardScanDecoder, KeysTypedByTheScannerBecomeScans)
{
    struct Case {
        const char *name;
        std::vector<Key> keys;
        QStringList scans;
    } cases[] = {
        {"digits and Enter",
         {{KEY_4, 1}, {KEY_4, 0}, {KEY_2, 1}, {KEY_2, 0}, {KEY_ENTER, 1}, {KEY_ENTER, 0}},
         {"42"}},
        {"shift for capitals and symbols",
         {{KEY_LEFTSHIFT, 1},
          {KEY_A, 1},
          {KEY_A, 0},
          {KEY_MINUS, 1},
          {KEY_LEFTSHIFT, 0},
          {KEY_B, 1},
          {KEY_MINUS, 1},
          {KEY_KPENTER, 1}},
         {"A_b-"}},
        {"tab kept for the symbology",
         {{KEY_1, 1}, {KEY_TAB, 1}, {KEY_E, 1}, {KEY_ENTER, 1}},
         {"1\te"}},
        {"two scans, empty Enter ignored",
         {{KEY_ENTER, 1}, {KEY_1, 1}, {KEY_ENTER, 1}, {KEY_ENTER, 1}, {KEY_2, 1}, {KEY_ENTER, 1}},
         {"1", "2"}},
        {"keys without characters", {{KEY_F1, 1}, {KEY_CAPSLOCK, 1}, {KEY_9, 1}}, {}},
    };
    for (const Case &c : cases) {
        KeyboardScanDecoder decoder(QStringLiteral("us"));
        ASSERT_TRUE(decoder.layoutKnown());
        EXPECT_EQ(Typed(decoder, c.keys), c.scans) << c.name;
    }
}

TEST(KeyboardScanDecoder, AScannerSetUpForAFrenchKeyboardIsReadWithThatLayout)
{
    // "AB-12@x" as an AZERTY keyboard types it: digits need Shift, @ needs AltGr.
    const std::vector<Key> keys = {
        {KEY_LEFTSHIFT, 1}, {KEY_Q, 1},         {KEY_Q, 0},        {KEY_B, 1},
        {KEY_B, 0},         {KEY_LEFTSHIFT, 0}, {KEY_6, 1},        {KEY_6, 0},
        {KEY_LEFTSHIFT, 1}, {KEY_1, 1},         {KEY_1, 0},        {KEY_2, 1},
        {KEY_2, 0},         {KEY_LEFTSHIFT, 0}, {KEY_RIGHTALT, 1}, {KEY_0, 1},
        {KEY_0, 0},         {KEY_RIGHTALT, 0},  {KEY_X, 1},        {KEY_X, 0},
        {KEY_ENTER, 1},     {KEY_ENTER, 0},
    };
    KeyboardScanDecoder french(QStringLiteral("fr"));
    ASSERT_TRUE(french.layoutKnown());
    EXPECT_EQ(Typed(french, keys), QStringList{"AB-12@x"});

    // A layout with its variant, and the desktop's layout when the scanner names none.
    KeyboardScanDecoder variant(QStringLiteral("fr(azerty)"));
    EXPECT_EQ(Typed(variant, keys), QStringList{"AB-12@x"});
    qputenv("XKB_DEFAULT_LAYOUT", "fr");
    KeyboardScanDecoder desktop;
    qunsetenv("XKB_DEFAULT_LAYOUT");
    EXPECT_EQ(Typed(desktop, keys), QStringList{"AB-12@x"});

    EXPECT_FALSE(KeyboardScanDecoder(QStringLiteral("no-such-layout")).layoutKnown());
}

namespace {

// The scanner setting and "Scanners.ini" in a data folder of the test's own; a serial scanner
// on a pseudo-terminal is listed as "Counter".
class ScannerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(line.ready());
        AppSystemSettings.OposScanner = QStringLiteral("Counter");
        data.write("Scanners.ini",
                   "[Counter]\nBackend=Serial\nDevice=" + line.devicePath().toUtf8() +
                       "\n[Missing]\nBackend=Serial\nDevice=/dev/no-such-port\n"
                       "[Odd]\nBackend=Bluetooth\n");
    }
    void TearDown() override { AppSystemSettings = TAppSystemSettings(); }

    void open()
    {
        scanner.OpenScanner([this](const QString &code) {
            codes << code;
            if (code == "fail")
                throw std::runtime_error("Item table is locked.");
        });
    }

    test::TempDataDir data;
    test::PseudoTerminal line;
    test::RecordingMessageBoxes boxes;
    BarcodeScanner scanner;
    QStringList codes;
};

}  // namespace

TEST_F(ScannerTest, EachScanIsOneDataEvent)
{
    open();
    ASSERT_TRUE(scanner.ScannerDevice() && scanner.ScannerDevice()->claimed());
    line.send("4006381333931\tEAN13\r\n  X-2  \r\n");
    EXPECT_EQ(codes, (QStringList{"4006381333931", "X-2"}));
    EXPECT_EQ(scanner.ScannedCode(), "X-2");

    // A failure where the code is used is shown once the event is over; scanning goes on.
    line.send("fail\rY3\r");
    EXPECT_EQ(codes, (QStringList{"4006381333931", "X-2", "fail", "Y3"}));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Scanner Data Event");
    EXPECT_EQ(boxes.boxes[0].message, "Item table is locked.");
}

TEST_F(ScannerTest, OpeningWithoutAUsableScanner)
{
    struct Case {
        const char *name;
        const char *setting;
        bool scannersFile;
        int answer;
        const char *heading;
        const char *message;
        const char *settingAfter;
    } cases[] = {
        {"no scanner set", "", true, mrYes, nullptr, nullptr, ""},
        {"name not listed", "Front", true, mrNo, "Problem with OPOS scanner driver.",
         "The scanner Front is not listed in %1.", "Front"},
        {"unknown backend", "Odd", true, mrNo, "Problem with OPOS scanner driver.",
         "The scanner Odd has the backend \"Bluetooth\"; the backends known are Serial and HID.",
         "Odd"},
        {"device absent, try again next time", "Missing", true, mrYes, "Cannot claim.", nullptr,
         "Missing"},
        {"device absent, give up", "Missing", true, mrNo, "Cannot claim.", nullptr, ""},
        // The usual words, then what is missing and where it was looked for.
        {"no scanners installed", "Counter", false, mrYes, "Scanner class is not registered.",
         "Reinstalling the software might help.\nThe scanner Counter is not listed: %1, the "
         "list of the installed scanners, does not exist.",
         "Counter"},
    };
    for (const Case &c : cases) {
        BarcodeScanner fresh;
        boxes.boxes.clear();
        boxes.confirmAnswer = c.answer;
        AppSystemSettings.OposScanner = c.setting;
        if (!c.scannersFile)
            QFile::remove(data.path("Scanners.ini"));
        fresh.OpenScanner([](const QString &) {});
        if (c.heading) {
            ASSERT_EQ(boxes.boxes.size(), 1u) << c.name;
            EXPECT_EQ(boxes.boxes[0].heading, c.heading) << c.name;
            if (c.message) {
                EXPECT_EQ(boxes.boxes[0].message,
                          QString::fromUtf8(c.message).replace("%1", data.path("Scanners.ini")))
                    << c.name;
            }
        } else {
            EXPECT_TRUE(boxes.boxes.empty()) << c.name;
            EXPECT_EQ(fresh.ScannerDevice(), nullptr) << c.name;
        }
        EXPECT_EQ(AppSystemSettings.OposScanner, c.settingAfter) << c.name;
        // A refused claim leaves the device closed, not merely unclaimed.
        if (ScannerControl *device = fresh.ScannerDevice()) {
            EXPECT_EQ(device->claimDevice(0), OPOS_E_CLOSED) << c.name;
        }
    }
}

TEST_F(ScannerTest, TheBarcodeTimerLeavesAClosedScannerAlone)
{
    open();
    line.send("A1\r");
    ASSERT_EQ(scanner.ScannedCode(), "A1");
    ScannerControl &device = *scanner.ScannerDevice();

    device.setDeviceEnabled(false);
    scanner.BarcodeTimerTimer();
    EXPECT_TRUE(device.deviceEnabled());

    scanner.CloseScanner();
    scanner.BarcodeTimerTimer();
    EXPECT_FALSE(device.deviceEnabled());
    EXPECT_EQ(device.resultCode(), OPOS_SUCCESS);
    line.send("B2\r");
    EXPECT_EQ(codes, QStringList{"A1"});
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ScannerTest, AScanTooLongToBeACodeIsRefusedAndScanningGoesOn)
{
    open();
    line.send(QByteArray(LongestScan + 1, 'x') + "\rA1\r" + QByteArray(LongestScan, 'y') + "\r");
    ASSERT_EQ(codes.size(), 2);
    EXPECT_EQ(codes[0], "A1");
    EXPECT_EQ(codes[1].size(), LongestScan);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Scan refused.");
    EXPECT_EQ(boxes.boxes[0].message, "A scan longer than 4096 characters was refused.");

    // So is a scan that runs on far longer before it ends.
    line.send(QByteArray(20 * LongestScan, 'z'));
    line.send("\rB2\r");
    EXPECT_EQ(codes.back(), "B2");
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(ScannerTest, AnUnpluggedScannerIsToldOnceAndReopened)
{
    for (const bool hangUp : {true, false}) {
        test::PseudoTerminal gone;
        test::DeviceLink plug(gone);
        data.write("Scanners.ini", "[Counter]\nBackend=Serial\nDevice=" + plug.path().toUtf8());
        open();
        gone.send("A1\r");
        codes.clear();
        boxes.boxes.clear();

        if (hangUp)
            ASSERT_TRUE(gone.hangUp());
        else
            gone.unplug();
        EXPECT_LT(test::BusyMillisecondsWhileWaiting(600), 150) << hangUp;
        EXPECT_FALSE(scanner.ScannerDevice()->claimed()) << hangUp;
        ASSERT_EQ(boxes.boxes.size(), 1u) << hangUp;
        EXPECT_EQ(boxes.boxes[0].heading, "The barcode scanner was disconnected.");

        // Plugged in again and reopened as WM_SCANNERREOPEN does.
        test::PseudoTerminal again;
        plug.pointTo(again);
        scanner.CloseScanner();
        open();
        again.send("C3\r");
        EXPECT_EQ(codes, QStringList{"C3"}) << hangUp;
        EXPECT_EQ(boxes.boxes.size(), 1u) << hangUp;
        scanner.CloseScanner();
    }
}

TEST_F(ScannerTest, AScannerThatComesBackIsTakenUpAgainAndAFlappingOneToldOnce)
{
    test::PseudoTerminal first;
    test::DeviceLink plug(first);
    data.write("Scanners.ini", "[Counter]\nBackend=Serial\nDevice=" + plug.path().toUtf8());
    open();
    int changes = 0;
    QObject::connect(&scanner, &BarcodeScanner::connectionChanged, [&] { ++changes; });

    first.unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.ScannerMissing(); }, 2000));
    EXPECT_EQ(boxes.boxes.size(), 1u);
    test::PseudoTerminal second;
    plug.pointTo(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scanner.ScannerMissing(); }, 3000));
    EXPECT_EQ(changes, 2);

    // Gone again before it scanned anything: the user already knows.
    second.unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.ScannerMissing(); }, 2000));
    test::PseudoTerminal third;
    plug.pointTo(third);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scanner.ScannerMissing(); }, 3000));
    EXPECT_EQ(boxes.boxes.size(), 1u);
    third.send("C3\r");
    EXPECT_EQ(codes, QStringList{"C3"});

    // Closed, it is no longer waited for.
    third.unplug();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scanner.ScannerMissing(); }, 2000));
    EXPECT_EQ(boxes.boxes.size(), 2u);
    scanner.CloseScanner();
    EXPECT_FALSE(scanner.ScannerMissing());
    EXPECT_EQ(changes, 6);
}

TEST(ScannerControl, OperationsNeedTheirState)
{
    test::TempDataDir data;
    data.write("Scanners.ini",
               "[Odd]\nBackend=Bluetooth\n[Gone]\nBackend=HID\n"
               "Device=/dev/input/no-such-event\n"
               "[Foreign]\nBackend=HID\nDevice=/dev/input/event9\nKeyboard Layout=xx-nope\n");
    ScannerControl control;
    control.setDeviceEnabled(true);
    EXPECT_EQ(control.resultCode(), OPOS_E_CLOSED);
    EXPECT_EQ(control.open("Nowhere"), OPOS_E_NOEXIST);
    EXPECT_EQ(control.open("Odd"), OPOS_E_NOSERVICE);
    EXPECT_EQ(control.open("Foreign"), OPOS_E_NOSERVICE);
    EXPECT_EQ(control.openProblem(),
              "The scanner Foreign cannot be used: the keyboard layout xx-nope is not known.");
    EXPECT_EQ(control.open("gone"), OPOS_SUCCESS);
    EXPECT_EQ(control.open("Gone"), OPOS_E_ILLEGAL);
    control.setDeviceEnabled(true);
    EXPECT_EQ(control.resultCode(), OPOS_E_NOTCLAIMED);
    EXPECT_FALSE(control.deviceEnabled());
    EXPECT_EQ(control.claimDevice(0), OPOS_E_NOHARDWARE);
    EXPECT_EQ(control.releaseDevice(), OPOS_E_ILLEGAL);
    EXPECT_EQ(control.close(), OPOS_SUCCESS);
    EXPECT_EQ(control.close(), OPOS_E_CLOSED);
}
