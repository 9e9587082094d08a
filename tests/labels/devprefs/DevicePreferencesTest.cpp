/*
 * Drives the device preferences dialog through ShowDevicePreferences by clicking and typing into
 * its named child controls, then checks what reaches AppSystemSettings, ProductSettings, the
 * system ini file and the main form. Every fixture test needs the CUPS test server and is skipped
 * without it; that server supplies the installed printers "pdf" and "raw". A temporary data
 * directory holds the ini files, message boxes are recorded through RecordingMessageBoxes, and a
 * counting main form receives the scanner reset notices. Each test hands show() a callback that
 * works on the open dialog and must close it with OK or Cancel. written() turns the globals into
 * system-file bytes, so a test can compare the state before and after the dialog.
 */
#include "framework/core/RegistryStandIn.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/devices/ScannerChoices.h"
#include "framework/print/PrinterList.h"
#include "framework/print/Receipt.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/Tag.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "labels/Commands.h"
#include "labels/ProductSettings.h"
#include "labels/TdlgDevicePreferences.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/support/CupsTestServer.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/RecordingHelpBrowser.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace qv {

namespace {

// Stands in for the main window: counts the scanner notices it gets.
class ScannerNoticeCounter : public TsBaseForm {
public:
    void appMessage(TAppMessage &message) override
    {
        // Only scanner reset notices are counted, and each message is still passed to the base
        // class so its normal handling goes on.
        if (message.number() == WM_SCANNERRESET)
            ++resets;
        TsBaseForm::appMessage(message);
    }
    int resets = 0;
};

using Codes = std::array<int, 5>;

class DevicePreferences : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp skips the test body as well, so no test runs against the printers of
        // the machine it happens to be on.
        if (!test::CupsTestServer::available())
            GTEST_SKIP() << test::CupsTestServer::missing;
        // Sends printer queries to the test server, whose queues PrinterListsComeFromTheScheduler
        // expects to be "pdf" and "raw".
        test::CupsTestServer::use();
        // Anything the dialog stores in the form ini then lands in the temporary directory rather
        // than in a real one.
        FormIniFileName = data.path(QStringLiteral("QV3Form.ini"));
        AppSystemSettings = TAppSystemSettings();
        ProductSettings = TProductSettings();
        // Several tests check that the dialog leaves ReceiptMargin alone, so it starts from a
        // known 0.
        ReceiptMargin = 0;
        // Makes mainForm the main window, so the scanner notices the dialog sends are counted in
        // resets.
        SetMainForm(&mainForm);
    }
    void TearDown() override
    {
        // Unregisters the form before the fixture's members are destroyed, so no pointer to a
        // destroyed mainForm stays registered.
        SetMainForm(nullptr);
        FormIniFileName.clear();
        ReceiptMargin = 0;
    }

    // Opens the dialog through ShowDevicePreferences and hands it to `use`, which closes it.
    void show(const std::function<void(TdlgDevicePreferences &)> &use)
    {
        // WorkModalDialog reports false when the dialog never opened; in that case the callback
        // never ran and its expectations were never checked.
        EXPECT_TRUE(test::WorkModalDialog<TdlgDevicePreferences>(ShowDevicePreferences, use))
            << "the dialog did not open";
    }

    template <typename Widget>
    static Widget &child(QWidget &dialog, const char *name)
    {
        // Controls are found by object name, so renaming one in the dialog breaks these tests.
        auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
        // Throwing fails the test with the missing name, rather than dereferencing a null pointer
        // further on.
        if (!widget)
            throw std::runtime_error(std::string("no control ") + name);
        return *widget;
    }
    static void press(QWidget &dialog, const char *button)
    {
        child<QPushButton>(dialog, button).click();
    }
    static void pressTag(QWidget &dialog, int tag)
    {
        // Preset and help buttons are found by their command tag rather than by name, and the
        // first button carrying the tag is clicked.
        for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
            if (TagOf(button) == tag)
                return button->click();
        }
        // A non-fatal failure, so the callback goes on and can still close the dialog.
        ADD_FAILURE() << "no button with tag " << tag;
    }

    // The settings as they would reach the file.
    QByteArray written()
    {
        // A failed write is recorded, and the bytes in the file are still returned for comparison.
        EXPECT_TRUE(WriteSystemIni());
        return data.read(QLatin1String(SystemIniFileName));
    }

    test::TempDataDir data;
    test::RecordingMessageBoxes boxes;
    ScannerNoticeCounter mainForm;
};

// Settings away from every default, with a pole display and label printer the scheduler does not
// offer and the product's printer-list switch opposite to the system's.
void UnusualSettings()
{
    TAppSystemSettings &s = AppSystemSettings;
    // Every value here differs from its default, so a field the dialog resets or drops changes the
    // written file.
    s.OposScanner = QStringLiteral("Front Scanner");
    s.ActionAfterScan = 2;
    s.CaptureDriver = QStringLiteral("Old Camera");
    s.ComPort = 4;
    s.ClientDisplayEnabled = false;
    s.PoleDisplay = QStringLiteral("Gone Display");
    s.DisplayRow = 3;
    s.DisplayColumn = 40;
    s.ClearCommand = QStringLiteral("\\012");
    s.Start = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    s.End = {QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("h")};
    s.ScrollLine2 = true;
    s.ScrollMessage1 = QStringLiteral("Welcome");
    s.NumberOfReceiptCopies = 3;
    s.PrinterWidth = 48;
    s.PrinterInitChar = {1, 2, 3, 4, 5};
    s.PrinterFormFeed = 12;
    s.ThermalPrinter = false;
    s.PrintLogo = true;
    s.ThermalPaperWidth = 58;
    s.ThermalPaperTopMargin = 4;
    // "Old Zebra" is not among the server's queues, while "raw" and "pdf" are.
    s.LabelPrinter = {QStringLiteral("raw"), QString(), QStringLiteral("Old Zebra"), QString(),
                      QStringLiteral("pdf")};
    ProductSettings.ShowLabelPrinterDialog = false;
    s.ShowLabelPrinterDialog = false;
}

TEST_F(DevicePreferences, OkWithoutChangesStoresNothingNewAndSendsNoScannerNotice)
{
    // The same check runs once from the defaults and once from the unusual settings; SCOPED_TRACE
    // names the run in any failure.
    for (const auto &[name, prepare] : std::vector<std::pair<const char *, std::function<void()>>>{
             {"defaults", [] {}}, {"unusual settings", UnusualSettings}}) {
        SCOPED_TRACE(name);
        prepare();
        // 6 is not the fixture's 0, so the dialog keeping it shows that OK does not rewrite
        // ReceiptMargin.
        ReceiptMargin = 6;
        const QByteArray before = written();
        const bool showList = ProductSettings.ShowLabelPrinterDialog;
        mainForm.resets = 0;
        show([](TdlgDevicePreferences &dialog) { press(dialog, "btnOk"); });
        // Byte-equal output means OK stored every value back unchanged, including printer names
        // the scheduler does not list.
        EXPECT_EQ(written(), before);
        EXPECT_EQ(ProductSettings.ShowLabelPrinterDialog, showList);
        EXPECT_EQ(ReceiptMargin, 6);
        EXPECT_EQ(mainForm.resets, 0);
    }
}

TEST_F(DevicePreferences, CancelChangesNothing)
{
    UnusualSettings();
    const QByteArray before = written();
    show([](TdlgDevicePreferences &dialog) {
        // Changes on several pages, including a full receipt preset, must all be dropped by
        // Cancel.
        child<QComboBox>(dialog, "edScanner").setCurrentText(QStringLiteral("Other"));
        child<QSpinBox>(dialog, "edDotPrnWidth").setValue(20);
        child<QCheckBox>(dialog, "edShowLabelPrnDialog").setChecked(true);
        pressTag(dialog, Command::HPLaserPreset);
        press(dialog, "btnCancel");
    });
    EXPECT_EQ(written(), before);
    EXPECT_FALSE(ProductSettings.ShowLabelPrinterDialog);
    EXPECT_EQ(mainForm.resets, 0);
}

TEST_F(DevicePreferences, AChangedScannerNameReopensTheScannerOnce)
{
    // The stored scanner name, the name typed before OK, and how many reset notices are expected.
    struct Case {
        const char *stored;
        const char *typed;
        int resets;
    };
    for (const Case &c :
         {Case{"Front Scanner", "front scanner", 1}, Case{"Front Scanner", "Front Scanner", 0},
          Case{"", "Front Scanner", 1}, Case{"Front Scanner", "", 1}}) {
        SCOPED_TRACE(std::string(c.stored) + " -> " + c.typed);
        AppSystemSettings.OposScanner = QString::fromUtf8(c.stored);
        mainForm.resets = 0;
        show([&](TdlgDevicePreferences &dialog) {
            child<QComboBox>(dialog, "edScanner").setCurrentText(QString::fromUtf8(c.typed));
            press(dialog, "btnOk");
        });
        EXPECT_EQ(mainForm.resets, c.resets);
        // The typed text is stored exactly as typed, empty string included.
        EXPECT_EQ(AppSystemSettings.OposScanner, QString::fromUtf8(c.typed));
    }
}

TEST_F(DevicePreferences, EachReceiptPresetFillsExactlyTheWidthAndTheCodes)
{
    struct Preset {
        int tag;
        const char *caption;
        int width;
        Codes init, regular, doubled, drawer, cut;
        int formFeed;
    };
    // clang-format off
    const std::vector<Preset> presets = {
        {Command::EpsonRP267Preset,   "Epson RP267", 34, {27, 64, 0, 0, 0}, {27, 33, 1, 0, 0},
         {27, 33, 33, 0, 0},   {7, 0, 0, 0, 0},       {0, 0, 0, 0, 0},     0},
        {Command::EpsonRegularPreset, "Epson Reg.",  40, {27, 64, 0, 0, 0}, {27, 33, 1, 0, 0},
         {27, 33, 33, 0, 0},   {27, 112, 0, 50, 50}, {27, 105, 0, 0, 0}, 0},
        {Command::EpsonWidePreset,    "Epson Wide",  40, {27, 64, 0, 0, 0}, {27, 33, 0, 0, 0},
         {27, 33, 32, 0, 0},   {27, 112, 0, 50, 50}, {27, 105, 0, 0, 0}, 0},
        {Command::CitizenPreset,      "Citizen ",    34, {27, 64, 0, 0, 0}, {20, 0, 0, 0, 0},
         {14, 0, 0, 0, 0},     {0, 0, 0, 0, 0},       {0, 0, 0, 0, 0},     0},
        {Command::HPLaserPreset,      "HP Laser",    80, {27, 69, 0, 0, 0}, {27, 38, 107, 48, 83},
         {27, 40, 115, 53, 72}, {0, 0, 0, 0, 0},      {0, 0, 0, 0, 0},     12},
    };
    // clang-format on
    const Codes other = {99, 98, 97, 96, 95};
    for (const Preset &p : presets) {
        SCOPED_TRACE(p.caption);
        TAppSystemSettings &s = AppSystemSettings;
        s = TAppSystemSettings();
        // 99 and the codes in other match no preset, so every field that comes out matching proves
        // the preset wrote it.
        s.PrinterWidth = 99;
        s.PrinterInitChar = s.PrinterRegularChar = s.PrinterDoubleChar = s.PrinterDrawerChar =
            s.PrinterCutPaperChar = other;
        s.PrinterFormFeed = 99;
        // The thermal, copy and margin values are set away from their defaults so the checks below
        // can show that a preset leaves them alone.
        s.ThermalPrinter = true;
        s.PrintLogo = true;
        s.ThermalPaperWidth = 58;
        s.ThermalPaperLeftMargin = 3;
        s.ThermalPaperTopMargin = 4;
        s.NumberOfReceiptCopies = 2;
        ReceiptMargin = 5;
        show([&](TdlgDevicePreferences &dialog) {
            for (QPushButton *button : dialog.findChildren<QPushButton *>()) {
                if (TagOf(button) == p.tag) {
                    // Captions are compared exactly, so the trailing space in "Citizen " must be
                    // on the button as well.
                    EXPECT_EQ(button->text(), QString::fromUtf8(p.caption));
                }
            }
            pressTag(dialog, p.tag);
            press(dialog, "btnOk");
        });
        // The preset's values only count once OK has saved them, so they are checked after the
        // dialog closes.
        EXPECT_EQ(s.PrinterWidth, p.width);
        EXPECT_EQ(s.PrinterInitChar, p.init);
        EXPECT_EQ(s.PrinterRegularChar, p.regular);
        EXPECT_EQ(s.PrinterDoubleChar, p.doubled);
        EXPECT_EQ(s.PrinterDrawerChar, p.drawer);
        EXPECT_EQ(s.PrinterCutPaperChar, p.cut);
        EXPECT_EQ(s.PrinterFormFeed, p.formFeed);
        // Everything else stays as it was.
        EXPECT_EQ(ReceiptMargin, 5);
        EXPECT_EQ(s.NumberOfReceiptCopies, 2);
        EXPECT_TRUE(s.ThermalPrinter);
        EXPECT_TRUE(s.PrintLogo);
        EXPECT_EQ(s.ThermalPaperWidth, 58);
        EXPECT_EQ(s.ThermalPaperLeftMargin, 3);
        EXPECT_EQ(s.ThermalPaperTopMargin, 4);
    }
}

TEST_F(DevicePreferences, ThermalPrinterGovernsPrintLogo)
{
    struct Case {
        const char *name;
        bool thermal, logo;
        // The order of the list matters: "checking again" unchecks and then rechecks the thermal
        // box.
        std::vector<bool> clicks;  // the thermal box set to each in turn
        bool logoEnabled, logoChecked;
    };
    for (const Case &c : std::vector<Case>{
             {"opened off keeps the stored logo", false, true, {}, true, true},
             {"opened on", true, true, {}, true, true},
             {"unchecking clears and disables", true, true, {false}, false, false},
             {"checking again enables, unchecked", true, true, {false, true}, true, false},
             {"checking from off", false, true, {true}, true, true}}) {
        SCOPED_TRACE(c.name);
        AppSystemSettings.ThermalPrinter = c.thermal;
        AppSystemSettings.PrintLogo = c.logo;
        show([&](TdlgDevicePreferences &dialog) {
            auto &thermal = child<QCheckBox>(dialog, "edThermalPrinter");
            auto &logo = child<QCheckBox>(dialog, "edPrintLogo");
            // setChecked fires the box's change signals the same way a click does, so the dialog's
            // handlers run for each step.
            for (bool on : c.clicks) thermal.setChecked(on);
            EXPECT_EQ(logo.isEnabled(), c.logoEnabled);
            EXPECT_EQ(logo.isChecked(), c.logoChecked);
            press(dialog, "btnOk");
        });
        // The state of the logo box at OK is what gets stored.
        EXPECT_EQ(AppSystemSettings.PrintLogo, c.logoChecked);
    }
}

TEST_F(DevicePreferences, ClientDisplayGovernsItsOptionsAndCommands)
{
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        UnusualSettings();
        AppSystemSettings.ClientDisplayEnabled = enabled;
        const QByteArray before = written();
        show([&](TdlgDevicePreferences &dialog) {
            auto &check = child<QCheckBox>(dialog, "ClientDispCheck");
            for (const char *group : {"DisplayOptions", "DisplayCommands"})
                EXPECT_EQ(child<QGroupBox>(dialog, group).isEnabled(), enabled) << group;
            check.setChecked(!enabled);
            for (const char *group : {"DisplayOptions", "DisplayCommands"})
                EXPECT_EQ(child<QGroupBox>(dialog, group).isEnabled(), !enabled) << group;
            // Setting it back before OK means the stored state should match what was there before
            // the dialog opened.
            check.setChecked(enabled);
            press(dialog, "btnOk");
        });
        // The values of a switched-off display are kept and stored again.
        EXPECT_EQ(written(), before);
        // The clear command is stored as the text it was given, backslash included.
        EXPECT_EQ(AppSystemSettings.ClearCommand, QStringLiteral("\\012"));
        EXPECT_EQ(AppSystemSettings.DisplayColumn, 40);
    }
}

TEST_F(DevicePreferences, NumbersStayWithinTheirRangesAndCannotBeEmptied)
{
    // Keys beyond the range are refused as they are typed; an emptied editor keeps its number.
    struct Case {
        const char *editor;
        // A pointer to member lets one loop check a different integer field in each case.
        int TAppSystemSettings::*setting;
        int before;
        const char *typed;
        int stored;
    };
    for (const Case &c :
         {Case{"edPT600Port", &TAppSystemSettings::ComPort, 2, "9", 9},
          Case{"edPT600Port", &TAppSystemSettings::ComPort, 2, "", 2},
          Case{"edPT600Port", &TAppSystemSettings::ComPort, 2, "10", 1},
          Case{"edPT600Port", &TAppSystemSettings::ComPort, 2, "0", 2},
          Case{"edDotPrnWidth", &TAppSystemSettings::PrinterWidth, 48, "", 48},
          Case{"edNoofCopies", &TAppSystemSettings::NumberOfReceiptCopies, 3, "", 3},
          Case{"edFormFeed", &TAppSystemSettings::PrinterFormFeed, 12, "256", 25},
          Case{"edFormFeed", &TAppSystemSettings::PrinterFormFeed, 12, "abc", 12},
          Case{"edPapWidth", &TAppSystemSettings::ThermalPaperWidth, 58, "", 58},
          Case{"edDisplayRow", &TAppSystemSettings::DisplayRow, 3, "", 3}}) {
        SCOPED_TRACE(std::string(c.editor) + " <- \"" + c.typed + "\"");
        AppSystemSettings.*c.setting = c.before;
        show([&](TdlgDevicePreferences &dialog) {
            auto &spin = child<QSpinBox>(dialog, c.editor);
            // Select-all and Backspace empty the editor, and keyClicks then types one key at a
            // time, so the editor checks each keystroke as a user's would.
            spin.setFocus();
            QLineEdit *edit = spin.findChild<QLineEdit *>();
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, QString::fromUtf8(c.typed));
            press(dialog, "btnOk");
        });
        EXPECT_EQ(AppSystemSettings.*c.setting, c.stored);
    }
}

TEST_F(DevicePreferences, ThermalSectionWithItsTrailingBlankIsReadBackAndKept)
{
    // The section name "[Thermal Printer ]" has a trailing blank and the lines end in CR LF; the
    // settings must still be read, shown, written back and read again unchanged.
    data.write(QLatin1String(SystemIniFileName),
               "[Thermal Printer ]\r\nThermal Printer=1\r\nPrint Logo=1\r\n"
               "Thermal Paper Width=80\r\nThermal Paper Top Margin=2\r\n");
    ReadSystemIni(QString());
    show([](TdlgDevicePreferences &dialog) {
        EXPECT_TRUE(child<QCheckBox>(dialog, "edThermalPrinter").isChecked());
        EXPECT_TRUE(child<QCheckBox>(dialog, "edPrintLogo").isChecked());
        EXPECT_EQ(child<QSpinBox>(dialog, "edPapWidth").value(), 80);
        EXPECT_EQ(child<QSpinBox>(dialog, "PapTopMargin").value(), 2);
        press(dialog, "btnOk");
    });
    ASSERT_TRUE(WriteSystemIni());
    // Resetting before the second read proves the values come from the file and not from memory.
    AppSystemSettings = TAppSystemSettings();
    ReadSystemIni(QString());
    EXPECT_TRUE(AppSystemSettings.ThermalPrinter);
    EXPECT_TRUE(AppSystemSettings.PrintLogo);
    EXPECT_EQ(AppSystemSettings.ThermalPaperWidth, 80);
    EXPECT_EQ(AppSystemSettings.ThermalPaperTopMargin, 2);
}

TEST_F(DevicePreferences, ShowPrinterListEditsTheSwitchLabelPrintingFollows)
{
    for (const bool from : {true, false}) {
        SCOPED_TRACE(from);
        // The two switches start opposite each other, so the check box shows the product setting,
        // and OK writes the new value into both.
        ProductSettings.ShowLabelPrinterDialog = from;
        AppSystemSettings.ShowLabelPrinterDialog = !from;
        show([&](TdlgDevicePreferences &dialog) {
            auto &box = child<QCheckBox>(dialog, "edShowLabelPrnDialog");
            EXPECT_EQ(box.isChecked(), from);
            box.setChecked(!from);
            press(dialog, "btnOk");
        });
        EXPECT_EQ(ProductSettings.ShowLabelPrinterDialog, !from);
        EXPECT_EQ(AppSystemSettings.ShowLabelPrinterDialog, !from);
    }
}

TEST_F(DevicePreferences, PrinterListsComeFromTheScheduler)
{
    const TPrinterList printers = InstalledPrinters();
    // Queues come back sorted by name, and the scheduler's default is "raw".
    EXPECT_EQ(printers.Names, (QStringList{QStringLiteral("pdf"), QStringLiteral("raw")}));
    EXPECT_EQ(printers.DefaultName, QStringLiteral("raw"));
    AppSystemSettings.LabelPrinter[1] = QStringLiteral("pdf");
    show([](TdlgDevicePreferences &dialog) {
        // Lists a combo box's entries in order.
        auto items = [](QComboBox &combo) {
            QStringList names;
            for (int i = 0; i < combo.count(); ++i) names << combo.itemText(i);
            return names;
        };
        auto &pole = child<QComboBox>(dialog, "edPoleDisplayPrn");
        EXPECT_EQ(items(pole), (QStringList{QStringLiteral("pdf"), QStringLiteral("raw")}));
        // No stored pole display: none chosen, so OK stores none.
        EXPECT_EQ(pole.currentIndex(), -1);
        auto &slot2 = child<QComboBox>(dialog, "edLabelPrinter2");
        EXPECT_EQ(items(slot2), (QStringList{QStringLiteral("pdf"), QStringLiteral("raw")}));
        EXPECT_EQ(slot2.currentText(), QStringLiteral("pdf"));
        // Index 1 is "raw" in the sorted list.
        pole.setCurrentIndex(1);
        // The label printer combo boxes take typed text, so a name that is not in the list reaches
        // the setting.
        child<QComboBox>(dialog, "edLabelPrinter5").setCurrentText(QStringLiteral("Typed Queue"));
        press(dialog, "btnOk");
    });
    EXPECT_EQ(AppSystemSettings.PoleDisplay, QStringLiteral("raw"));
    EXPECT_EQ(AppSystemSettings.LabelPrinter[1], QStringLiteral("pdf"));
    EXPECT_EQ(AppSystemSettings.LabelPrinter[4], QStringLiteral("Typed Queue"));
}

// Printing a label whose printer is not installed falls back on the default printer, which may
// be the receipt printer: a name no installed printer has is stored only when the user keeps it.
TEST_F(DevicePreferences, ALabelPrinterNameNoPrinterHasIsKeptOnlyWhenTheUserSaysSo)
{
    for (const int answer : {mrNo, mrYes}) {
        SCOPED_TRACE(answer);
        AppSystemSettings.LabelPrinter = {QStringLiteral("raw"), QString(), QString(), QString(),
                                          QString()};
        boxes.boxes.clear();
        // The confirmation is answered No first, then Yes.
        boxes.confirmAnswer = answer;
        show([answer](TdlgDevicePreferences &dialog) {
            // Printing finds a printer by its name with letter case ignored.
            child<QComboBox>(dialog, "edLabelPrinter2").setCurrentText(QStringLiteral("PDF"));
            // "Zebra 2" matches no queue in any letter case, so it alone raises the single
            // confirmation; the message names "raw", which is the scheduler's default.
            child<QComboBox>(dialog, "edLabelPrinter3").setCurrentText(QStringLiteral("Zebra 2"));
            press(dialog, "btnOk");
            // Answering No keeps the dialog open on the label printer page, and Cancel then drops
            // both typed names, which leaves indexes 1 and 2 empty.
            if (answer == mrNo) {
                EXPECT_TRUE(dialog.isVisible()) << "the dialog stays on the name";
                EXPECT_EQ(child<QTabWidget>(dialog, "pagMain").currentWidget()->objectName(),
                          "tabLabelPrinter");
                press(dialog, "btnCancel");
            }
        });
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Confirmation);
        EXPECT_EQ(boxes.boxes[0].heading, "A label printer is not installed.");
        EXPECT_EQ(boxes.boxes[0].message,
                  "No printer named \"Zebra 2\" is installed on this computer: the labels of the "
                  "formats that use it would print on the default printer, \"raw\".\nKeep this "
                  "name anyway?");
        EXPECT_EQ(AppSystemSettings.LabelPrinter[2], answer == mrYes ? "Zebra 2" : "");
        // Answering Yes stores "PDF" as typed, without changing it to the queue's "pdf".
        EXPECT_EQ(AppSystemSettings.LabelPrinter[1], answer == mrYes ? "PDF" : "");
    }
}

TEST_F(DevicePreferences, ScannerListHoldsTheConfiguredScannersThenTheOtherDevicesPresent)
{
    test::PseudoTerminal terminal;
    // The pseudo terminal supplies a real device path for the serial scanner to point at.
    ASSERT_TRUE(terminal.ready());
    // Two configured scanners: a serial one on the terminal, and an HID one whose device path does
    // not exist.
    data.write(QLatin1String(ScannersConfigFile),
               ("[Counter Scanner]\nBackend=Serial\nDevice=" + terminal.devicePath() +
                "\n[Door Scanner]\nBackend=HID\nDevice=/dev/input/event-none\n")
                   .toUtf8());
    // A directory of links under stable names, read by ScannerChoices in the same way as a by-id
    // device directory.
    QTemporaryDir byId;
    // The configured scanner's device under its stable name, and a device nobody uses yet.
    ASSERT_TRUE(QFile::link(terminal.devicePath(), byId.filePath(QStringLiteral("usb-Counter"))));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), byId.filePath(QStringLiteral("usb-New"))));
    // Configured scanners come first, in file order, including the one whose device is absent.
    // Next come the devices present that no configured scanner uses, so "usb-Counter" is left out,
    // "usb-New" is listed by its full path, and the missing directory adds nothing.
    EXPECT_EQ(ScannerChoices({byId.path(), byId.filePath(QStringLiteral("missing"))}),
              (QStringList{QStringLiteral("Counter Scanner"), QStringLiteral("Door Scanner"),
                           byId.filePath(QStringLiteral("usb-New"))}));

    show([](TdlgDevicePreferences &dialog) {
        auto &scanner = child<QComboBox>(dialog, "edScanner");
        ASSERT_GE(scanner.count(), 2);
        EXPECT_EQ(scanner.itemText(0), QStringLiteral("Counter Scanner"));
        EXPECT_EQ(scanner.itemText(1), QStringLiteral("Door Scanner"));
        // Choosing a scanner when none was stored counts as a change, so it gives exactly one
        // reset.
        scanner.setCurrentIndex(0);
        press(dialog, "btnOk");
    });
    EXPECT_EQ(AppSystemSettings.OposScanner, QStringLiteral("Counter Scanner"));
    EXPECT_EQ(mainForm.resets, 1);
}

TEST_F(DevicePreferences, CameraListIsEmptyOnlyWithAReason)
{
    show([](TdlgDevicePreferences &dialog) {
        auto &camera = child<QComboBox>(dialog, "edCaptureDevice");
        // Whether a camera exists depends on the machine running the test, so only the empty case
        // is checked: the tooltip must give the reason, and the placeholder must repeat it.
        if (camera.count() == 0) {
            EXPECT_FALSE(camera.toolTip().isEmpty());
            EXPECT_EQ(camera.lineEdit()->placeholderText(), camera.toolTip());
        }
        press(dialog, "btnCancel");
    });
}

TEST_F(DevicePreferences, HelpOpensThePageOfTheWindowAndF1TheSectionOfTheFocusedControl)
{
    test::RecordingHelpBrowser browser;
    show([&browser](TdlgDevicePreferences &dialog) {
        EXPECT_EQ(child<QPushButton>(dialog, "btnHelp").text(), "Help");
        pressTag(dialog, Command::Help);
        EXPECT_EQ(browser.lastPage(), "device-preferences.html");
        // The window has to be active before F1 reaches the focused spin box.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        child<QSpinBox>(dialog, "edPT600Port").setFocus();
        // F1 opens the section of the page that belongs to the focused control, so it adds a
        // second entry to browser.opened.
        QTest::keyClick(&child<QSpinBox>(dialog, "edPT600Port"), Qt::Key_F1);
        EXPECT_EQ(browser.opened.size(), 2);
        EXPECT_EQ(browser.lastPage(), "device-preferences.html#general");
        EXPECT_TRUE(dialog.isVisible()) << "help leaves the window open";
        press(dialog, "btnCancel");
    });
    // Neither kind of help may raise a message box.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(DevicePreferences, TheWindowSpeaksFrench)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    // Language 2 makes the dialog open in French.
    AppSystemSettings.Language = 2;
    // The guard switches texts back to English when the test ends, so later tests see English
    // captions.
    const auto english = qScopeGuard([] { SetTextLanguage(QStringLiteral("en")); });
    show([](TdlgDevicePreferences &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Préférences des périphériques"));
        auto &pages = child<QTabWidget>(dialog, "pagMain");
        EXPECT_EQ(pages.tabText(0), QStringLiteral("Général"));
        EXPECT_EQ(pages.tabText(3), QStringLiteral("Imprimante d'étiquettes"));
        EXPECT_EQ(child<QCheckBox>(dialog, "edShowLabelPrnDialog").text(),
                  QStringLiteral("Afficher la liste des imprimantes avant d'imprimer l'étiquette"));
        EXPECT_EQ(child<QPushButton>(dialog, "btnCancel").text(), QStringLiteral("Annuler"));
        press(dialog, "btnCancel");
    });
}

// Printer names are names: a stored one that reads like a catalog text is shown and stored back
// as it is in French too.
TEST_F(DevicePreferences, PrinterNamesStayAsTheyAreInFrench)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    AppSystemSettings.Language = 2;
    const auto english = qScopeGuard([] { SetTextLanguage(QStringLiteral("en")); });
    // "Print" is chosen as a name that reads like a catalog text, so a translated name would show
    // up here.
    AppSystemSettings.PoleDisplay = QStringLiteral("Print");
    AppSystemSettings.LabelPrinter[0] = QStringLiteral("Print");
    show([](TdlgDevicePreferences &dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, "edPoleDisplayPrn").currentText(), "Print");
        EXPECT_EQ(child<QComboBox>(dialog, "edLabelPrinter1").currentText(), "Print");
        press(dialog, "btnOk");
    });
    EXPECT_EQ(AppSystemSettings.PoleDisplay, QStringLiteral("Print"));
    EXPECT_EQ(AppSystemSettings.LabelPrinter[0], QStringLiteral("Print"));
}

TEST_F(DevicePreferences, Screenshots)
{
    UnusualSettings();
    // The client display is switched on so the screenshot shows its groups enabled.
    AppSystemSettings.ClientDisplayEnabled = true;
    const test::ScreenshotFolder folder;
    show([&](TdlgDevicePreferences &dialog) {
        auto &pages = child<QTabWidget>(dialog, "pagMain");
        // The third page is the one captured.
        pages.setCurrentIndex(2);
        // Processing events lets the page switch lay out and paint before grab() copies the
        // window.
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(folder.path(QStringLiteral("device-preferences.png"))));
        press(dialog, "btnCancel");
    });
}

}  // namespace

}  // namespace qv
