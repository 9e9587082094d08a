/*
 * Tests the Software Preferences dialog: its pages and choices, and what OK, Cancel, Esc and
 * closing the window leave in ProductSettings, in the product ini file and in the defaults record
 * Data->tblDef. It also covers how the number editors treat bad text, help, French texts and a
 * screenshot. show opens a dialog through WithOpenDialog, by default as the program does or else
 * through an opener such as a main window command, and hands the dialog to a callback that drives
 * and closes it. settingsFile writes the ini file and reads it back, so comparing it before and
 * after a dialog shows whether anything was stored. stored refreshes tblDef before reading a
 * field.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/core/IniFile.h"
#include "framework/core/Translation.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/program/TdlgSystemPreferences.h"
#include "labels/TdlgSetup.h"
#include "tests/support/OpenDialog.h"
#include "tests/support/RecordingHelpBrowser.h"
#include "tests/support/ScreenshotFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <type_traits>

namespace qv::test {
namespace {

class SoftwarePreferences : public MainWindowFixture {
protected:
    // Opens the dialog the way the program does unless `open` says otherwise.
    template <typename Dialog = TdlgSetup>
    static void show(const std::type_identity_t<std::function<void(Dialog &)>> &use,
                     const std::function<void()> &open = ShowSoftwarePreferences)
    {
        WithOpenDialog<Dialog>(open, use);
    }

    template <typename Widget>
    static Widget *child(QWidget &dialog, const char *name)
    {
        return NamedChild<Widget>(dialog, name);
    }

    static void click(QWidget &dialog, const char *button)
    {
        child<QPushButton>(dialog, button)->click();
    }

    // Every "QV3.ini" setting as the file would hold it.
    QByteArray settingsFile() const
    {
        // EXPECT rather than ASSERT, so a failed write is reported while the file is still read
        // and returned.
        EXPECT_TRUE(WriteProductIni());
        return folder.read(QString::fromLatin1(ProductIniName));
    }

    static QVariant stored(const char *field)
    {
        // The table is reread first, so the value is the one held after the dialog posted or
        // cancelled.
        Data->tblDef.refresh();
        return Data->tblDef.fieldByName(QLatin1String(field)).value();
    }

    static void setDefaults(const QVariantMap &values)
    {
        TTable &defaults = Data->tblDef;
        // The keys are field names of the first defaults record, and they are posted together in
        // one edit.
        defaults.first();
        defaults.edit();
        for (auto it = values.begin(); it != values.end(); ++it)
            defaults.fieldByName(it.key()).setValue(it.value());
        defaults.post();
    }

    static void type(QLineEdit *editor, const QString &text)
    {
        // The old text is selected and then typed over key by key, so the editor's checks see each
        // key as they would see a user's.
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }

    // Changes a control of each kind on every page.
    static void changeEverything(TdlgSetup &dialog)
    {
        for (const char *box : {"edUseReceiptPrn", "edShowReceiptPrn", "edShowLabelPrn"})
            child<QCheckBox>(dialog, box)->toggle();
        // click() rather than toggle(), because only click() emits clicked; the later test expects
        // UseWeight to be stored as true.
        child<QCheckBox>(dialog, "edUseWeightMultiplier")->click();
        type(child<TDBEdit>(dialog, "edMultiplier"), "2.5");
        type(child<TDBEdit>(dialog, "edField2"), "Origin");
        auto *replace3 = child<QComboBox>(dialog, "edReplace3");
        replace3->setCurrentIndex(4);
        // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the
        // signal is emitted by hand so the handlers tied to it run.
        emit replace3->activated(4);
        // Index 8 is "Com9", the last port, and index 0 of the baud rates is 300; the OK test
        // expects both.
        child<QComboBox>(dialog, "edComPort")->setCurrentIndex(8);
        child<QComboBox>(dialog, "edBaudRate")->setCurrentIndex(0);
        child<QSpinBox>(dialog, "edBalInStrStart")->setValue(7);
        child<QLineEdit>(dialog, "edBalOutStr")->setText("W");
    }
};

TEST_F(SoftwarePreferences, ShowsItsPagesAndChoicesInOrder)
{
    show([](TdlgSetup &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Software Preferences");
        auto *pages = child<QTabWidget>(dialog, "pagMain");
        QStringList titles;
        for (int page = 0; page < pages->count(); ++page) titles << pages->tabText(page);
        EXPECT_EQ(titles, QStringList({"General", "Setup Label Defaults", "Field Definitions",
                                       "Scale Setup"}));
        EXPECT_EQ(pages->currentIndex(), 0);
        const auto items = [&dialog](const char *name) {
            QStringList texts;
            auto *picker = child<QComboBox>(dialog, name);
            for (int i = 0; i < picker->count(); ++i) texts << picker->itemText(i);
            return texts;
        };
        EXPECT_EQ(items("edComPort").first(), "Com1");
        EXPECT_EQ(items("edComPort").last(), "Com9");
        // Only 5 to 8 are offered, and lbLineProblem stays hidden while the stored line settings
        // are among the choices.
        EXPECT_EQ(items("edDataBits"), QStringList({"5", "6", "7", "8"}))
            << "no line setting the serial port refuses";
        EXPECT_EQ(items("edStopBits"), QStringList({"1", "2"}));
        EXPECT_TRUE(child<QLabel>(dialog, "lbLineProblem")->isHidden());
        EXPECT_EQ(items("edParity"), QStringList({"None", "Odd", "Even", "Mark", "Space"}));
        for (const char *picker : {"edReplace1", "edReplace5"}) {
            // 16 entries: "None" followed by Field #1 to Field #15.
            EXPECT_EQ(items(picker).size(), 16);
            EXPECT_EQ(items(picker).first(), "None");
            EXPECT_EQ(items(picker).last(), "Field #15");
        }
        EXPECT_EQ(child<QLabel>(dialog, "lbField15")->text(), "Field #15");
        EXPECT_EQ(child<TDBEdit>(dialog, "edField15")->dataField(), "Field15");
        click(dialog, "btnCancel");
    });
}

TEST_F(SoftwarePreferences, OkWithoutChangesStoresNothingNew)
{
    struct Case {
        const char *what;
        std::function<void()> set;
    };
    // Each case builds on the one before, since nothing is reset between them; ReplaceField1 stays
    // 20 in the last case too.
    const Case cases[] = {
        {"the defaults", [] {}},
        {"values outside the lists",
         [] {
             ProductSettings.ComPort = 12;
             ProductSettings.BaudRate = 115200;
             ProductSettings.StopBits = 7;
             setDefaults({{"ReplaceField1", 20}, {"ReplaceField5", -3}});
         }},
        {"the largest numbers",
         [] {
             // 65535 is the largest unsigned 16-bit value.
             ProductSettings.ScaleDataStart = ProductSettings.ScaleDataLength = 65535;
             ProductSettings.ScaleCommandTerminator1 = 65535;
             // In C++ this is P, a backslash and r, so the setting holds a literal backslash
             // sequence, not a carriage return.
             ProductSettings.ScaleCommand = QStringLiteral("P\\r");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        const QByteArray before = settingsFile();
        const QVariant replace1 = stored("ReplaceField1");
        show([](TdlgSetup &dialog) {
            // A stored 20 lies outside the 16 entries of the list and ComPort 12 lies past Com9,
            // so both pickers show empty text.
            if (Data->tblDef.fieldByName("ReplaceField1").asInteger() == 20) {
                EXPECT_EQ(child<QComboBox>(dialog, "edReplace1")->currentText(), "");
                EXPECT_EQ(child<QComboBox>(dialog, "edComPort")->currentText(), "");
            }
            click(dialog, "btnOk");
        });
        // OK with nothing changed has to leave the file byte for byte as it was and the record
        // neither edited nor changed.
        EXPECT_EQ(settingsFile(), before);
        EXPECT_EQ(Data->tblDef.state(), TDataSetState::Browse);
        EXPECT_EQ(stored("ReplaceField1"), replace1);
    }
}

TEST_F(SoftwarePreferences, OkStoresThePlainSettingsAndPostsTheRecord)
{
    show([](TdlgSetup &dialog) {
        changeEverything(dialog);
        click(dialog, "btnOk");
    });
    const TProductSettings &s = ProductSettings;
    EXPECT_TRUE(s.UseReceiptPrinter);
    EXPECT_TRUE(s.ShowReceiptPrinter);
    EXPECT_FALSE(s.ShowLabelPrinterDialog);
    // Index 8 is stored as port 9, while ReplaceField3 stores the index 4 as it is, since index 0
    // is "None".
    EXPECT_EQ(s.ComPort, 9) << "the last port";
    EXPECT_EQ(s.BaudRate, 300);
    EXPECT_EQ(s.ScaleDataStart, 7);
    EXPECT_EQ(s.ScaleCommand, "W");
    EXPECT_EQ(Data->tblDef.state(), TDataSetState::Browse);
    EXPECT_EQ(stored("ReplaceField3").toInt(), 4) << "Field #4";
    EXPECT_EQ(stored("Field2").toString(), "Origin");
    EXPECT_DOUBLE_EQ(stored("DefMultiplier").toDouble(), 2.5);
    EXPECT_TRUE(stored("UseWeight").toBool());
}

TEST_F(SoftwarePreferences, CancelChangesNeitherTheSettingsNorTheDefaultsRecord)
{
    setDefaults({{"Field2", "Size"}, {"DefMultiplier", 1.5}});
    const QByteArray before = settingsFile();
    const std::pair<const char *, std::function<void(TdlgSetup &)>> closes[] = {
        {"Cancel", [](TdlgSetup &d) { click(d, "btnCancel"); }},
        {"Esc", [](TdlgSetup &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"window closed", [](TdlgSetup &d) { d.close(); }},
    };
    for (const auto &[how, close] : closes) {
        SCOPED_TRACE(how);
        show([&close](TdlgSetup &dialog) {
            changeEverything(dialog);
            // The dialog's changes sit in the record's edit buffer while it is open, so every way
            // of closing has to cancel that edit.
            EXPECT_EQ(Data->tblDef.state(), TDataSetState::Edit);
            close(dialog);
        });
        EXPECT_EQ(settingsFile(), before);
        EXPECT_EQ(Data->tblDef.state(), TDataSetState::Browse) << "no edit left pending";
        // Read without a refresh, this checks the record in memory; the next line checks what the
        // table holds.
        EXPECT_EQ(Data->tblDef.fieldByName("Field2").asString(), "Size");
        EXPECT_EQ(stored("Field2").toString(), "Size");
        EXPECT_DOUBLE_EQ(stored("DefMultiplier").toDouble(), 1.5);
    }
}

TEST_F(SoftwarePreferences, ANumberLeftHalfTypedIsDroppedWithoutABoxWhenTheDialogIsLeft)
{
    setDefaults({{"PriceRoundup", 1.0}});
    const std::pair<const char *, std::function<void(TdlgSetup &)>> closes[] = {
        {"Cancel clicked",
         [](TdlgSetup &d) {
             QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
         }},
        {"Esc", [](TdlgSetup &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"window closed", [](TdlgSetup &d) { d.close(); }},
    };
    for (const auto &[how, close] : closes) {
        SCOPED_TRACE(how);
        show([&close](TdlgSetup &dialog) {
            // Page 1 holds edRound. The window is made active so that setFocus gives real focus
            // and focusWidget() is the editor.
            child<QTabWidget>(dialog, "pagMain")->setCurrentIndex(1);
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            auto *round = child<TDBEdit>(dialog, "edRound");
            round->setFocus();
            type(round, "-");
            close(dialog);
            EXPECT_FALSE(dialog.isVisible()) << "the first click closes";
            // If the first close did not close the dialog, Cancel is clicked so the next case does
            // not find a dialog still open.
            if (dialog.isVisible())
                click(dialog, "btnCancel");
        });
        EXPECT_TRUE(boxes.boxes.empty()) << "nothing of what was typed is wanted";
        // Cleared so that a box left by one way of closing cannot fail the next one.
        boxes.boxes.clear();
        EXPECT_EQ(Data->tblDef.state(), TDataSetState::Browse);
        EXPECT_DOUBLE_EQ(stored("PriceRoundup").toDouble(), 1.0);
    }
}

TEST_F(SoftwarePreferences, AStoredLineSettingTheSystemCannotUseShowsWhyAndIsKept)
{
    struct Case {
        int dataBits;
        int stopBits;
        const char *picker;
        const char *shown;
        const char *problem;
        const char *supported;  // the choice that ends the problem
    };
    // A stored stop bits value of 0 means one stop bit and 2 means two; 1 is shown as "1.5".
    const Case cases[] = {
        {4, 0, "edDataBits", "4", "4 data bits are not valid; use 5 to 8.", "8"},
        {8, 1, "edStopBits", "1.5", "One and a half stop bits are not supported on this system.",
         "2"},
        {8, 7, "edStopBits", "", "The stop bits setting 7 is not valid; use 0 (one) or 2 (two).",
         "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picker + std::string(" ") + c.problem);
        ProductSettings.DataBits = uint16_t(c.dataBits);
        ProductSettings.StopBits = uint16_t(c.stopBits);
        const QByteArray before = settingsFile();
        // The first pass presses OK with the unusable value, which must leave the file unchanged.
        // The second pass picks the supported choice, which hides the problem and is stored.
        for (bool change : {false, true}) {
            show([&c, change](TdlgSetup &dialog) {
                auto *problem = child<QLabel>(dialog, "lbLineProblem");
                auto *picker = child<QComboBox>(dialog, c.picker);
                EXPECT_EQ(picker->currentText(), c.shown);
                EXPECT_FALSE(problem->isHidden());
                EXPECT_EQ(problem->text(), c.problem);
                if (change) {
                    picker->setCurrentIndex(picker->findText(c.supported));
                    EXPECT_TRUE(problem->isHidden());
                }
                click(dialog, "btnOk");
            });
            if (!change) {
                EXPECT_EQ(settingsFile(), before) << "OK keeps what it cannot use";
            }
        }
        const int chosen = QString::fromLatin1(c.supported).toInt();
        // The chosen text is mapped back to the stored number. For example, "1" in the last case
        // gives 0, "2" gives 2 and "8" gives 8 data bits.
        EXPECT_EQ(c.picker == std::string("edDataBits") ? ProductSettings.DataBits
                                                        : ProductSettings.StopBits,
                  chosen == 1 ? 0 : chosen);
    }
}

TEST_F(SoftwarePreferences, ThePortNameNamesTheScalesDeviceInsteadOfTheComPort)
{
    struct Case {
        QString stored;
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {"/dev/ttyUSB3", "/dev/ttyUSB3", "/dev/ttyUSB3"},
        {"", " /dev/serial/by-id/usb-Scale-if00 ", "/dev/serial/by-id/usb-Scale-if00"},
        {"/dev/ttyACM0", "", ""},  // back to the Com port
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        ProductSettings.PortName = c.stored;
        show([&c](TdlgSetup &dialog) {
            auto *port = child<QComboBox>(dialog, "edPortName");
            EXPECT_EQ(port->currentText(), c.stored);
            port->setCurrentText(c.typed);
            click(dialog, "btnOk");
        });
        EXPECT_EQ(ProductSettings.PortName, c.kept);
        // Called only for the write of the ini file; the file is then read through IniFile.
        settingsFile();
        // The default "?" makes a missing key fail, so an empty Port Name has to be written for
        // the last case to pass.
        EXPECT_EQ(IniFile(folder.path(QString::fromLatin1(ProductIniName)))
                      .readString("Scale", "Port Name", "?"),
                  c.kept);
    }
}

TEST_F(SoftwarePreferences, NumberEditorsHoldNoTextThatIsNoNumber)
{
    show([](TdlgSetup &dialog) {
        struct Case {
            const char *editor;
            const char *typed;
            const char *kept;  // null: the text stays as it was
        };
        // Refused keys are dropped one by one: from "1x.5" only the x goes, giving "1.5"; no key
        // of "abc" is taken, so the old text stays.
        const Case cases[] = {
            {"edMultiplier", "1x.5", "1.5"},
            {"edRound", "abc", nullptr},
            {"edRemove", "-0.25", "-0.25"},
        };
        for (const Case &c : cases) {
            auto *editor = child<TDBEdit>(dialog, c.editor);
            const QString before = editor->text();
            type(editor, c.typed);
            EXPECT_EQ(editor->text(), c.kept ? QString::fromLatin1(c.kept) : before) << c.editor;
        }
        auto *start = child<QSpinBox>(dialog, "edBalInStrStart");
        start->setValue(3);
        start->selectAll();
        QTest::keyClicks(start, "x");
        // interpretText forces the text to be read; the refused "x" leaves the value at 3.
        start->interpretText();
        EXPECT_EQ(start->value(), 3);
        click(dialog, "btnCancel");
    });
}

TEST_F(SoftwarePreferences, ANumberThatCannotBeStoredKeepsTheDialogOpenAndStoresNothing)
{
    const QByteArray before = settingsFile();
    show([this](TdlgSetup &dialog) {
        child<QComboBox>(dialog, "edBaudRate")->setCurrentIndex(0);
        type(child<TDBEdit>(dialog, "edField1"), "Colour");
        // A lone sign is a number being typed, not one the field can take.
        type(child<TDBEdit>(dialog, "edRound"), "-");
        click(dialog, "btnOk");
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxes.boxes.size(), 1u) << "the editor says why";
        EXPECT_EQ(child<TDBEdit>(dialog, "edRound")->text(), "-") << "kept for correction";
        EXPECT_EQ(child<TDBEdit>(dialog, "edField1")->text(), "Colour");
        EXPECT_EQ(ProductSettings.BaudRate, 9600);
        EXPECT_EQ(Data->tblDef.state(), TDataSetState::Edit) << "nothing posted";
        click(dialog, "btnCancel");
    });
    EXPECT_EQ(settingsFile(), before);
    EXPECT_EQ(stored("Field1").toString(), "");
}

// Each new item takes the default multiplier into editors that hold Currency amounts: a default
// beyond them would fail every new item, so the dialog refuses it and keeps the largest they hold.
TEST_F(SoftwarePreferences, AMultiplierNewItemsCannotHoldIsRefused)
{
    show([this](TdlgSetup &dialog) {
        const struct {
            const char *editor;
            const char *caption;
            const char *typed;
        } cases[] = {
            {"edMultiplier", "Multiplier", "99999999999999999999999"},
            {"edMultiplier", "Multiplier", "-922337203685478"},
            // The price rule's amounts are named by their captions too, not by their columns.
            {"edRound", "To be rounded", "1000000000000000000000"},
            {"edRemove", "and remove", "-99999999999999999999"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.typed);
            auto *editor = child<TDBEdit>(dialog, c.editor);
            type(editor, c.typed);
            click(dialog, "btnOk");
            EXPECT_TRUE(dialog.isVisible());
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].heading,
                      QString("\"%1\" takes numbers from -922,337,203,685,477 to "
                              "922,337,203,685,477.")
                          .arg(c.caption));
            EXPECT_EQ(boxes.boxes[0].message, QString(c.typed) + " is outside that range.");
            boxes.boxes.clear();
            EXPECT_EQ(editor->text(), c.typed) << "kept for correction";
            // The user takes the typing back.
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        // The upper bound itself is accepted. It is below 2^53, so as a double it is exact and can
        // be compared with EXPECT_EQ.
        type(child<TDBEdit>(dialog, "edMultiplier"), "922337203685477");
        click(dialog, "btnOk");
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(stored("DefMultiplier").toDouble(), 922337203685477.0);

    openWindow().show();
    // A new item takes the stored default as its Multiplier without a box, which is the case the
    // range exists to protect.
    window->tblItm().append();
    EXPECT_EQ(window->tblItm().fieldByName(QStringLiteral("Multiplier")).asFloat(),
              922337203685477.0);
    window->tblItm().cancel();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SoftwarePreferences, TheMainWindowOpensBothPreferencesAndShowsTheNewCaptions)
{
    openWindow().show();
    show(
        [](TdlgSetup &dialog) {
            type(child<TDBEdit>(dialog, "edField2"), "Origin");
            click(dialog, "btnOk");
        },
        [this] { window->ButtonClick(Command::SoftwarePreferences); });
    EXPECT_EQ(window->ui->lbField2->text(), "Origin");

    // 77 is set first, so reading 250 afterwards shows the value came from the dialog.
    AppSystemSettings.QueryTimeout = 77;
    show<TdlgSystemPreferences>(
        [](TdlgSystemPreferences &dialog) {
            child<QSpinBox>(dialog, "edQueryTimeout")->setValue(250);
            click(dialog, "btnOk");
        },
        [this] { window->ButtonClick(Command::SystemPreferences); });
    EXPECT_EQ(AppSystemSettings.QueryTimeout, 250);
}

TEST_F(SoftwarePreferences, HelpOpensThePageOfTheWindowAndF1TheSectionOfTheFocusedControl)
{
    RecordingHelpBrowser browser;
    show([&browser](TdlgSetup &dialog) {
        EXPECT_EQ(child<QPushButton>(dialog, "btnHelp")->text(), "Help");
        click(dialog, "btnHelp");
        EXPECT_EQ(browser.lastPage(), "software-preferences.html");
        auto *start = child<QSpinBox>(dialog, "edBalInStrStart");
        child<QTabWidget>(dialog, "pagMain")->setCurrentIndex(3);
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        start->setFocus();
        QTest::keyClick(start, Qt::Key_F1);
        // Two pages have been opened by now: the page opened by the Help button and the section
        // opened by F1.
        EXPECT_EQ(browser.opened.size(), 2);
        EXPECT_EQ(browser.lastPage(), "software-preferences.html#scale-setup");
        EXPECT_TRUE(dialog.isVisible()) << "help leaves the window open";
        click(dialog, "btnCancel");
    });
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SoftwarePreferences, SpeaksFrench)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    AppSystemSettings.Language = 2;
    show([](TdlgSetup &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Préférences du logiciel");
        EXPECT_EQ(child<QTabWidget>(dialog, "pagMain")->tabText(3), "Configuration de la balance");
        EXPECT_EQ(child<QLabel>(dialog, "lbField15")->text(), "Champ n°\u00a015");
        EXPECT_EQ(child<QComboBox>(dialog, "edParity")->itemText(0), "Aucune");
        EXPECT_EQ(child<QComboBox>(dialog, "edParity")->itemText(1), "Impaire");
        EXPECT_EQ(child<QLabel>(dialog, "lbPortName")->text(), "Nom du port\u00a0:");
        EXPECT_EQ(child<QPushButton>(dialog, "btnHelp")->text(), "Aide");
        click(dialog, "btnCancel");
    });
    // Set back so that later tests find English texts.
    SetTextLanguage(QStringLiteral("en"));
}

TEST_F(SoftwarePreferences, Screenshot)
{
    setDefaults({{"Field1", "Origin"}, {"Field2", "Size"}, {"ReplaceField1", 3}});
    ScreenshotFolder pictures;
    show([&pictures](TdlgSetup &dialog) {
        auto *pages = child<QTabWidget>(dialog, "pagMain");
        std::vector<QPixmap> shots;
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            // Lets the switch of page be handled before grab() takes the picture.
            QCoreApplication::processEvents();
            shots.push_back(dialog.grab());
        }
        // The four pages in two rows of two.
        const int width = std::max(shots[0].width(), shots[2].width());
        const int height = std::max(shots[0].height(), shots[1].height());
        QPixmap all(width + std::max(shots[1].width(), shots[3].width()),
                    height + std::max(shots[2].height(), shots[3].height()));
        // White fill shows in the gaps where a shot is smaller than its cell.
        all.fill(Qt::white);
        {
            // The painter goes out of scope before save(), so painting has ended when the file is
            // written.
            QPainter painter(&all);
            painter.drawPixmap(0, 0, shots[0]);
            painter.drawPixmap(width, 0, shots[1]);
            painter.drawPixmap(0, height, shots[2]);
            painter.drawPixmap(width, height, shots[3]);
        }
        EXPECT_TRUE(all.save(pictures.path(QStringLiteral("software-preferences.png"))));
        click(dialog, "btnCancel");
    });
}

}  // namespace
}  // namespace qv::test
