#include <gtest/gtest.h>

#include "framework/core/IniFile.h"
#include "tests/app/RunningProgram.h"
#include "tests/support/BarcodeScan.h"
#include "tests/support/CupsTestServer.h"
#include "tests/support/PdfTool.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/ScreenshotFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The main window is wider than any box or dialog the day meets but the format editor, which is
// looked for by its title.
constexpr int MainWindowWidth = 1150;

// Where a shop clicks, measured on the windows as they open on the private display at form
// scale 100 (the ribbon and the dialogs have no keys of their own for these commands). Each
// point is relative to the top left corner of its window.
namespace MainWindow {
const QPoint HomeTab(113, 12);
const QPoint SetupTab(303, 12);
// The ribbon and the tool bar are laid out again with the English captions (the other English
// points are in RunningProgram.h).
const QPoint ExitInEnglish(498, 138);
const QPoint LabelFormats(60, 63);
const QPoint LabelListReport(210, 57);
const QPoint DevicePreferences(217, 63);
const QPoint English(647, 38);
const QPoint BackupDataFiles(1068, 63);
// Shown once "Backup Data Files" opened the group's folder and start controls.
const QPoint StartBackup(988, 61);
const QPoint NewItem(138, 131);
const QPoint PostItem(198, 131);
const QPoint ItemCode(250, 211);
// The label fields scroll above the print controls: the barcode is reached with the fields
// scrolled to their end, by the wheel over their captions.
const QPoint FieldCaptions(60, 300);
const QPoint Barcode(208, 393);
// The rows of the item grid, first to third.
const QPoint ItemRows[] = {{700, 218}, {700, 248}, {700, 278}};
}  // namespace MainWindow

namespace FormatEditor {
const QPoint Template(484, 24);
const QPoint Printer(438, 122);
const QPoint Post(199, 18);
const QPoint Design(1180, 645);
const QPoint Quit(599, 24);
}  // namespace FormatEditor

namespace TemplateDialog {
const QPoint LabelStock(180, 69);
const QPoint IncludeBarcode(211, 152);
const QPoint Ok(240, 216);
}  // namespace TemplateDialog

// The barcode of the label drawn by the designer at 100 %.
const QPoint DesignedBarcode(156, 115);

namespace DevicePreferencesDialog {
const QPoint DataTerminalPort(570, 272);
}  // namespace DevicePreferencesDialog

const QPoint PrintListReport(155, 187);

struct Item {
    QString code;
    QString weight;
    QString description;
};

const Item Items[] = {{"31415926", "1.25", "Pommes Gala"},
                      {"27182818", "0.80", "Poires Bosc"},
                      {"16180339", "2.10", "Fromage"}};

// The texts of the codes on each page of a PDF document, as a scanner reads them from the paper.
QStringList ScanPdf(const QByteArray &pdf, const QString &folder)
{
    const QString document = QDir(folder).filePath("job.pdf");
    QFile file(document);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {"the PDF cannot be written"};
    file.close();
    QProcess render;
    render.start("pdftoppm", {"-r", "600", "-png", document, QDir(folder).filePath("page")});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {"pdftoppm failed"};
    QStringList codes;
    for (const QFileInfo &page : QDir(folder).entryInfoList({"page*.png"}, QDir::Files, QDir::Name))
        codes += qv::test::ScanImageFile(page.filePath());
    return codes;
}

std::string Joined(const QStringList &texts)
{
    return texts.join(" / ").toStdString();
}

// Rows of a query on a database file the program has closed.
QStringList Rows(const QString &databaseFile, const QString &statement)
{
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "shop-day-reader");
        db.setDatabaseName(databaseFile);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(statement))
                while (query.next()) {
                    QStringList values;
                    for (int column = 0; column < query.record().count(); ++column)
                        values << query.value(column).toString();
                    rows << values.join('|');
                }
        }
    }
    QSqlDatabase::removeDatabase("shop-day-reader");
    return rows;
}

// A shop's day with the program, in French, on a display of its own with the test scheduler's
// PDF queue as its label and report printer; then the next morning's start.
class ShopDay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qv::test::CupsTestServer::available())
            GTEST_SKIP() << qv::test::CupsTestServer::missing;
        ASSERT_TRUE(display.started());
        qv::test::CupsTestServer::use();
        writeFile(folder() + "AppSystem.ini",
                  "[General]\nLanguage=2\nBackup Dir=" + backupFolder.path().toUtf8() +
                      "/\n[Print]\nLabel Printer=pdf\nReport Printer=pdf\n"
                      "Show Label Printer Dialog=0\n");
        writeFile(folder() + "QV3.ini", "[Print]\nShow Label Printer Dialog=0\n");
    }

    QString folder() const { return dataHome.filePath("Zubrintek/QV3/"); }

    void start()
    {
        program = std::make_unique<RunningProgram>(QV3_EXECUTABLE, QStringList(), dataHome.path(),
                                                   display.environment());
    }

    // What a failed step leaves for whoever looks into it: the screen and the program's messages.
    std::string shown(const QString &step) const
    {
        const QString picture = screenshots.path("shop-day-" + step + ".png");
        display.screenshot(picture);
        return QString("%1 failed; windows %2; screen %3; messages:\n%4")
            .arg(step, display.windowTitles().join(", "), picture, program->errors)
            .toStdString();
    }

    QPoint at(const QString &window, QPoint point) const
    {
        return display.windowPosition(window) + point;
    }

    // Waits for the window and gives it the keyboard.
    QString focused(const QString &title)
    {
        const QString window = display.waitForWindowTitled(title);
        if (!window.isEmpty())
            display.focus(window);
        return window;
    }

    // Gives the key to the message box that has just been told on standard error, once it shows.
    void answerBox(const QString &key)
    {
        const QString box = display.waitForWindow(
            [](QSize size) {
                return size != SplashSize && size != LoginSize && size.width() < MainWindowWidth;
            },
            20000, true);
        ASSERT_FALSE(box.isEmpty()) << shown("box");
        display.focus(box);
        display.press(key);
    }

    // Opens the device preferences from the Setup tab shown in English, sees their English
    // title and leaves them with Esc.
    void closeDevicePreferencesInEnglish(const QString &main)
    {
        display.click(at(main, MainWindow::DevicePreferencesInEnglish));
        ASSERT_FALSE(focused("^Device Preferences").isEmpty()) << shown("english");
        display.press("Escape");
        ASSERT_TRUE(display.waitForWindowGone("^Device Preferences")) << shown("english");
        display.focus(main);
    }

    qv::test::PrivateDisplay display;
    QTemporaryDir dataHome;
    QTemporaryDir backupFolder;
    qv::test::ScreenshotFolder screenshots;
    std::unique_ptr<RunningProgram> program;
};

}  // namespace

TEST_F(ShopDay, FrenchDayThenEnglishNextMorning)
{
    // The printer behind the PDF queue, for the labels and the list alike.
    qv::test::QueueListener labelPrinter("pdf");
    ASSERT_TRUE(labelPrinter.listening());
    start();
    // The first start creates the three tables (Enter says Yes to each question).
    for (const char *table : {"QVDefaults", "QVLabels", "QVFormats"}) {
        ASSERT_TRUE(program->waitForMessage(table, 90000)) << shown("tables");
        ASSERT_NO_FATAL_FAILURE(answerBox("Return"));
    }
    // The headings of the questions come from the French catalog.
    EXPECT_TRUE(program->errors.contains("Valeurs par défaut du système d'étiquettes"))
        << program->account();
    AnswerTheLogin(*program, display, "Return");
    const QString main =
        display.waitForWindow([](QSize size) { return size.width() > MainWindowWidth; }, 60000);
    ASSERT_FALSE(main.isEmpty()) << shown("login");
    display.focus(main);

    // Three items typed into the item editors, each posted with the navigator.
    for (const Item &item : Items) {
        // As a user sees the new empty record before typing into it.
        display.click(at(main, MainWindow::NewItem));
        ASSERT_TRUE(program->waitUntilIdle()) << shown("new-item");
        display.wheel(at(main, MainWindow::FieldCaptions), -15);
        display.click(at(main, MainWindow::ItemCode));
        display.type(item.code);
        display.press("Tab");
        display.type(item.weight);
        display.press("Tab");
        display.type("1");
        display.press("Tab");
        display.type(item.description);
        display.wheel(at(main, MainWindow::FieldCaptions), 15);
        display.click(at(main, MainWindow::Barcode));
        display.type(item.code);
        display.click(at(main, MainWindow::PostItem));
        ASSERT_TRUE(program->waitUntilIdle()) << shown("post-item");
    }

    // A format from the "Tail Reg." roll stock with a barcode, on the PDF queue's printer slot.
    display.click(at(main, MainWindow::SetupTab));
    display.click(at(main, MainWindow::LabelFormats));
    const QString editor = focused("Formats d'.*tiquettes");
    ASSERT_FALSE(editor.isEmpty()) << shown("format-editor");
    display.click(at(editor, FormatEditor::Template));
    const QString labelSetup = focused("Configuration des .*tiquettes");
    ASSERT_FALSE(labelSetup.isEmpty()) << shown("label-setup");
    display.click(at(labelSetup, TemplateDialog::LabelStock));
    display.type("Tail R");
    display.press("Return");
    display.click(at(labelSetup, TemplateDialog::IncludeBarcode));
    display.click(at(labelSetup, TemplateDialog::Ok));
    ASSERT_TRUE(display.waitForWindowGone("Configuration des .*tiquettes")) << shown("label-setup");
    // The list takes the keys once it is open, and the closed box would take them alike.
    display.click(at(editor, FormatEditor::Printer));
    display.type("pdf");
    display.press("Return");
    display.click(at(editor, FormatEditor::Post));

    // The barcode moved 5 mm to the right in the designer, by the keyboard, and saved.
    display.click(at(editor, FormatEditor::Design));
    const QString designer = focused("Report Designer|Concepteur");
    ASSERT_FALSE(designer.isEmpty()) << shown("designer");
    display.click(at(designer, DesignedBarcode));
    for (int step = 0; step < 5; ++step) display.press("Right");
    display.press("ctrl+s");
    display.press("Escape");
    ASSERT_TRUE(display.waitForWindowGone("Report Designer|Concepteur")) << shown("designer");
    display.click(at(editor, FormatEditor::Quit));
    ASSERT_TRUE(display.waitForWindowGone("Formats d'.*tiquettes")) << shown("format-editor");

    // One label of each item on the PDF queue; each barcode reads as its item's code.
    display.click(at(main, MainWindow::HomeTab));
    for (int row = 0; row < 3; ++row) {
        display.click(at(main, MainWindow::ItemRows[row]));
        display.press("F9");
        const QByteArray pdf = labelPrinter.receive(30000);
        ASSERT_TRUE(pdf.startsWith("%PDF")) << shown("print-label");
        // One page of the roll's paper, 85.7 by 10 mm.
        const QString info = qv::test::PdfToolOutput("pdfinfo", pdf);
        EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\n")) &&
                    info.contains(QRegularExpression("Page size: +243 x 28 pts")))
            << info.toStdString();
        QTemporaryDir pages;
        EXPECT_EQ(Joined(ScanPdf(pdf, pages.path())), Items[row].code.toStdString())
            << shown("print-label");
    }

    // The Label List on the report printer, through the print dialog.
    display.click(at(main, MainWindow::LabelListReport));
    const QString limits = focused("Limites du rapport");
    ASSERT_FALSE(limits.isEmpty()) << shown("list-limits");
    display.click(at(limits, PrintListReport));
    ASSERT_FALSE(focused("Print|Imprimer").isEmpty()) << shown("list-print-dialog");
    display.press("Return");
    const QByteArray list = labelPrinter.receive(30000);
    ASSERT_TRUE(list.startsWith("%PDF")) << shown("list-print");
    const QString listText = qv::test::PdfToolOutput("pdftotext", list, {"-"});
    for (const QString &text : {QString("Liste des étiquettes"), QString("Code d'article"),
                                Items[0].description, Items[1].description, Items[2].description})
        EXPECT_TRUE(listText.contains(text))
            << text.toStdString() << " not in " << listText.toStdString();

    // The data terminal's port changed in the device preferences.
    display.click(at(main, MainWindow::SetupTab));
    display.click(at(main, MainWindow::DevicePreferences));
    const QString devices = focused("Pr.*f.*rences des p.*riph.*riques");
    ASSERT_FALSE(devices.isEmpty()) << shown("device-preferences");
    display.click(at(devices, DevicePreferencesDialog::DataTerminalPort), 3);
    display.type("3");
    // Enter takes the dialog's default button, OK.
    display.press("Return");
    ASSERT_TRUE(display.waitForWindowGone("Pr.*f.*rences des p.*riph.*riques"))
        << shown("device-preferences");

    // The backup into the test's folder; its summary box is answered with Enter.
    display.click(at(main, MainWindow::BackupDataFiles));
    display.click(at(main, MainWindow::StartBackup));
    ASSERT_TRUE(program->waitForMessage("tables traitées avec succès", 60000)) << shown("backup");
    ASSERT_NO_FATAL_FAILURE(answerBox("Return"));

    // English from now on, the device preferences say so; then the day ends with Exit.
    display.focus(main);
    display.click(at(main, MainWindow::English));
    ASSERT_NO_FATAL_FAILURE(closeDevicePreferencesInEnglish(main));
    display.click(at(main, MainWindow::ExitInEnglish));
    EXPECT_EQ(program->waitForExit(), 0) << shown("close");

    const qv::IniFile settings(folder() + "AppSystem.ini");
    EXPECT_EQ(settings.readInteger("General", "Language", 0), 1);
    EXPECT_EQ(settings.readInteger("General", "Com Port", 0), 3);
    const std::string items = "31415926|Pommes Gala / 27182818|Poires Bosc / 16180339|Fromage";
    EXPECT_EQ(Joined(Rows(backupFolder.filePath("Quorvel.db"),
                          "SELECT ItemCode, Description FROM QVLabels ORDER BY LabelNo")),
              items);

    // The next morning: English at once, the items and the designed format as they were left.
    start();
    AnswerTheLogin(*program, display, "Return");
    const QString again =
        display.waitForWindow([](QSize size) { return size.width() > MainWindowWidth; }, 60000);
    ASSERT_FALSE(again.isEmpty()) << shown("second-login");
    display.focus(again);
    // The label of the item it comes back to still prints from the designed format.
    display.press("F9");
    const QByteArray label = labelPrinter.receive(30000);
    ASSERT_TRUE(label.startsWith("%PDF")) << shown("second-print");
    QTemporaryDir pages;
    EXPECT_EQ(Joined(ScanPdf(label, pages.path())), Items[2].code.toStdString())
        << shown("second-print");
    display.click(at(again, MainWindow::SetupTabInEnglish));
    ASSERT_NO_FATAL_FAILURE(closeDevicePreferencesInEnglish(again));
    display.click(at(again, MainWindow::ExitInEnglish));
    EXPECT_EQ(program->waitForExit(), 0) << shown("second-close");
    EXPECT_FALSE(program->errors.contains("QVLabels")) << program->account();

    const QString database = folder() + "Dta/Quorvel.db";
    EXPECT_EQ(Joined(Rows(database, "SELECT ItemCode, Description FROM QVLabels ORDER BY LabelNo")),
              items);
    // The template put the barcode 21 mm from the left; the designer moved it 5 mm.
    EXPECT_EQ(Joined(Rows(database, "SELECT Name, BarcodeX FROM QVFormats")), "Tail Reg.|26");
    const qv::IniFile kept(folder() + "AppSystem.ini");
    EXPECT_EQ(kept.readInteger("General", "Language", 0), 1);
    EXPECT_EQ(kept.readInteger("General", "Com Port", 0), 3);
}
