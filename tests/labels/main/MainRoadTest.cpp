/*
 * Runs the main window through a shop's work, with a scale and a scanner on pseudo-terminals and
 * labels printed through the CUPS test server. SetUp points the scale at one terminal with the
 * command "W" and CR LF, names a serial scanner "Counter" on the other in Scanners.ini, and turns
 * weights on in the defaults table. priceByWeight adds Plums and Pears priced at 10 a kilogram, so
 * a weight can be followed into the item, its price and its label. Later tests check that replies
 * that are late, cut short, missing or not weights leave the item's values as they were.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/devices/ScalePort.h"
#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "labels/ItemScanner.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/support/CupsTestServer.h"

#include <QTest>
#include <QToolButton>

#include <tuple>
#include <utility>

namespace qv::test {
namespace {

// A shop's day on the main window: a scale and a scanner on pseudo-terminals, labels to the test
// scheduler's PDF queue.
class MainRoad : public MainWindowFixture {
protected:
    static void SetUpTestSuite() { CupsTestServer::use(); }

    void SetUp() override
    {
        if (!CupsTestServer::available())
            GTEST_SKIP() << CupsTestServer::missing;
        // Both terminals must be open before their paths go into the settings below.
        ASSERT_TRUE(scale.ready() && scannerLine.ready());
        MainWindowFixture::SetUp();
        storeItem(QStringLiteral("B-2"), QStringLiteral("Bananas"));
        for (QString &printer : AppSystemSettings.LabelPrinter) printer = QStringLiteral("PDF");
        ProductSettings.ShowLabelPrinterDialog = false;
        ProductSettings.PortName = scale.devicePath();
        ProductSettings.ScaleCommand = QStringLiteral("W");
        // 13 and 10 are CR and LF, so the scale receives "W\r\n", which weigh checks.
        ProductSettings.ScaleCommandTerminator1 = 13;
        ProductSettings.ScaleCommandTerminator2 = 10;
        AppSystemSettings.OposScanner = QStringLiteral("Counter");
        folder.write("Scanners.ini", "[Counter]\nBackend=Serial\nDevice=" +
                                         scannerLine.devicePath().toUtf8() + "\n");
        // UseWeight on the defaults is what makes the Weight button show, as the first test
        // checks.
        TTable &defaults = Data->tblDef;
        defaults.edit();
        defaults.fieldByName(QStringLiteral("UseWeight")).setAsBoolean(true);
        defaults.post();
    }

    void navigate(TNavigateBtn button)
    {
        // Clicks the navigator's own button, so inserting, posting and moving take the same path
        // as a user's click.
        window->ui->sDBNavEditPanel1->sDBNavigator->button(button)->click();
    }

    static void type(TDBEdit *editor, const QString &text)
    {
        editor->setFocus();
        // Selecting first makes the typed text replace the value, and Return ends the entry.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    QString item(const char *field) const
    {
        // Reads the window's table, including edits not yet posted; stored reads the database
        // instead.
        return window->tblItm().fieldByName(QLatin1String(field)).asString();
    }

    // Two items weighed before, at 10 a kilogram, whose price goes onto the label (Field1) and
    // whose weight goes to Field2; the scale sends its weight in the first seven characters.
    void priceByWeight()
    {
        TTable &defaults = Data->tblDef;
        defaults.edit();
        // As the checks below show, a weight of 3.456 gives "3.456" in Field2 and a price of 34.56
        // in Field1, that is 3.456 times the Multiplier of 10, at two decimals.
        for (const auto &[name, value] : {std::pair<const char *, QVariant>{"ReplaceField3", 2},
                                          {"ReplaceMask1", "0.000"},
                                          {"ReplaceField4", 1},
                                          {"ReplaceMask2", "0.00"},
                                          {"PriceRoundup", 0.01},
                                          {"PriceRemove", 0.0}})
            defaults.fieldByName(QLatin1String(name)).setValue(value);
        defaults.post();
        auto items = NewAppTable(QLatin1String(LabelsTableName), QString(), true);
        for (const auto &[code, description, weight] :
             {std::tuple{"PL-1", "Plums", 1.0}, {"PE-2", "Pears", 2.0}}) {
            items->append();
            for (const auto &[name, value] : {std::pair<const char *, QVariant>{"ItemCode", code},
                                              {"Description", description},
                                              {"Weight", weight},
                                              {"Multiplier", 10.0},
                                              {"Field1", QString::number(10 * weight, 'f', 2)}})
                items->fieldByName(QLatin1String(name)).setValue(value);
            items->post();
        }
        ProductSettings.ScaleDataStart = 1;
        // With start 1 and length 7, the reply "  3.456kg" yields "  3.456", the text before "kg".
        ProductSettings.ScaleDataLength = 7;
    }

    // The field of the item as the database holds it.
    static QString stored(const char *code, const char *field)
    {
        auto items = NewAppTable(QLatin1String(LabelsTableName), QString(), true);
        // A missing code returns a marker text, so a failed lookup shows in the comparison rather
        // than reading some other record.
        if (!items->locate(QStringLiteral("ItemCode"), {QLatin1String(code)}))
            return QStringLiteral("(no item)");
        return items->fieldByName(QLatin1String(field)).asString();
    }

    void openOnPlums()
    {
        priceByWeight();
        openWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The window's own table is moved to the plums, so the next weigh asks for them.
        ASSERT_TRUE(window->tblItm().locate(QStringLiteral("ItemCode"), {QStringLiteral("PL-1")}));
    }

    // The Weight button pressed and the command at the scale.
    void weigh()
    {
        window->ui->btnWeight2->click();
        // received(3) reads the three bytes of the command sent to the scale.
        ASSERT_EQ(scale.received(3), "W\r\n");
    }

    void weighPlums()
    {
        openOnPlums();
        weigh();
    }

    bool boxTold() const
    {
        // Waits up to ten seconds for any message box, since replies and timeouts are handled on
        // later events.
        return QTest::qWaitFor([&] { return !boxes.boxes.empty(); }, 10000);
    }

    PseudoTerminal scale;
    PseudoTerminal scannerLine;
};

TEST_F(MainRoad, AddChooseWeighScanPrintAndComeBack)
{
    openWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_TRUE(window->ui->btnWeight2->isVisible());

    // A new item, typed in as a user types it.
    navigate(TNavigateBtn::nbInsert);
    type(window->ui->edStyle, QStringLiteral("AP-1"));
    type(window->ui->edDescription, QStringLiteral("Apples"));
    navigate(TNavigateBtn::nbPost);
    EXPECT_EQ(item("ItemCode"), "AP-1");
    EXPECT_EQ(window->tblItm().state(), TDataSetState::Browse);
    EXPECT_TRUE(labelTexts().contains("Apples"));

    // Another format: the label follows at once, on that format's paper.
    window->ui->edFormatLookup->setCurrentText(QStringLiteral("Small"));
    ASSERT_TRUE(window->ui->frxPreview1->preparedReport());
    // The Small format's page is 40 mm wide, so this proves the preview was prepared again for it.
    EXPECT_DOUBLE_EQ(window->ui->frxPreview1->preparedReport()->pages.at(0).widthMm, 40);

    // The scale answers the weigh command.
    window->ui->btnWeight2->click();
    EXPECT_EQ(scale.received(3), "W\r\n");
    // The padding spaces around the number do not stop it being taken as 1.25.
    scale.send("   1.25   \r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("Weight") == "1.25"; }, 5000));
    EXPECT_EQ(window->ui->edWeight->text(), "1.25");

    // A scan finds the other item (in search mode); the grid and the label follow.
    ASSERT_FALSE(window->itemScanner().ScannerEditMode());
    scannerLine.send("B-2\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("ItemCode") == "B-2"; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return labelTexts().contains("Bananas"); }, 5000));
    // The grid's rows are read again after the move is shown; the focus lands on the item then.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->ui->grdItm->currentIndex().row() == window->tblItm().recNo() - 1; },
        5000))
        << window->ui->grdItm->currentIndex().row() << " " << window->tblItm().recNo();

    // Three copies, three jobs.
    QueueListener pdfQueue{"pdf"};
    ASSERT_TRUE(pdfQueue.listening());
    // Three copies must give three PDF jobs and three separator lines in the session.
    window->ui->edNoofLabels->setValue(3);
    window->ui->btnPrint->click();
    EXPECT_EQ(pdfQueue.receive().count("%PDF-"), 3);
    EXPECT_EQ(window->sessionLines().lines().count(QString(39, u'-')), 3);

    // Closing keeps the format, the item and the zoom for the next start.
    window->ui->btnZoomIn->click();
    const QString zoom = window->ui->edZoom->currentText();
    // Exit deletes the window later, so deferred deletes are handled until the guarded pointer is
    // null.
    window->ButtonClick(MainCommand::Exit);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    // Settings are reset and read again, so the next window shows only what closing saved.
    ProductSettings = TProductSettings();
    ReadProductIni();
    openWindow().show();
    EXPECT_EQ(window->ui->edFormatLookup->currentText(), "Small");
    EXPECT_EQ(item("ItemCode"), "B-2");
    EXPECT_EQ(window->ui->edZoom->currentText(), zoom);
}

TEST_F(MainRoad, AWeightGoesToTheItemThatAskedForItOrToNone)
{
    weighPlums();
    // The user moves on to the pears while the scale is still weighing the plums.
    QTest::qWait(300);
    navigate(TNavigateBtn::nbNext);
    ASSERT_EQ(item("ItemCode"), "PE-2");
    // The reply comes about a second after the request and after the move, so it belongs to PL-1
    // while PE-2 is current.
    QTest::qWait(700);
    scale.send("  3.456kg\r\n");
    ASSERT_TRUE(boxTold());
    EXPECT_EQ(boxes.boxes[0].heading, "The weight was not stored.");
    EXPECT_TRUE(boxes.boxes[0].message.contains("3.456")) << boxes.boxes[0].message.toStdString();
    EXPECT_TRUE(boxes.boxes[0].message.contains("PL-1")) << boxes.boxes[0].message.toStdString();
    // The weight is neither put on the pears nor stored on the plums; the pears keep 2 and 20.00
    // and are not modified.
    EXPECT_EQ(item("ItemCode"), "PE-2");
    EXPECT_EQ(item("Weight"), "2");
    EXPECT_EQ(item("Field1"), "20.00");
    EXPECT_FALSE(window->tblItm().modified());
    EXPECT_EQ(stored("PL-1", "Weight"), "1");
    EXPECT_EQ(stored("PL-1", "Field1"), "10.00");
    EXPECT_TRUE(labelTexts().contains("20.00")) << labelTexts().join('|').toStdString();

    // The pears are edited, weighed and saved before the scale answers.
    type(window->ui->edDescription, QStringLiteral("Ripe pears"));
    weigh();
    // Posting ends the edit in which the weight was asked for, so the reply that follows is
    // refused, while the typed description is saved.
    navigate(TNavigateBtn::nbPost);
    scale.send("  2.750kg\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.boxes.size() == 2; }, 5000));
    EXPECT_EQ(boxes.boxes[1].heading, "The weight was not stored.");
    EXPECT_EQ(window->tblItm().state(), TDataSetState::Browse);
    EXPECT_EQ(stored("PE-2", "Description"), "Ripe pears");
    EXPECT_EQ(stored("PE-2", "Weight"), "2");

    // On the item that asked, the weight is taken, priced and printed on its label.
    navigate(TNavigateBtn::nbPrior);
    // On the plums again with a new request, the same reply is taken: 3.456 at 10 a kilogram
    // prices to 34.56.
    weigh();
    scale.send("  3.456kg\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("Weight") == "3.456"; }, 5000));
    navigate(TNavigateBtn::nbPost);
    EXPECT_EQ(stored("PL-1", "Weight"), "3.456");
    EXPECT_EQ(stored("PL-1", "Field1"), "34.56");
    EXPECT_TRUE(labelTexts().contains("34.56")) << labelTexts().join('|').toStdString();
    // The accepted weight added no box to the two that were already shown.
    EXPECT_EQ(boxes.boxes.size(), 2u);
}

TEST_F(MainRoad, StatusLinesAfterTheWeightAreNoSecondReading)
{
    weighPlums();
    // The weight's line, the scale's status line, and the end of its text.
    scale.send("\n  3.456kg\r\n 0\r\x03");
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("Weight") == "3.456"; }, 3000));
    // Twice ScaleReplyQuietMilliseconds leaves time for any handling of the extra lines to show,
    // before the item is posted.
    QTest::qWait(2 * ScaleReplyQuietMilliseconds);
    navigate(TNavigateBtn::nbPost);
    EXPECT_EQ(stored("PL-1", "Weight"), "3.456");
    EXPECT_EQ(stored("PL-1", "Field2"), "3.456");
    EXPECT_EQ(stored("PL-1", "Field1"), "34.56");
    EXPECT_TRUE(labelTexts().contains("34.56")) << labelTexts().join('|').toStdString();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MainRoad, AReplyCutShortIsToldAndNeverTaken)
{
    weighPlums();
    // Unplugged halfway through its reply.
    scale.send("  5.6");
    scale.unplug();
    ASSERT_TRUE(boxTold());
    QTest::qWait(2 * ScaleReplyQuietMilliseconds);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "The scale was disconnected.");
    EXPECT_TRUE(boxes.boxes[0].message.contains("\"  5.6\""))
        << boxes.boxes[0].message.toStdString();
    EXPECT_EQ(item("Weight"), "1");
    EXPECT_EQ(item("Field1"), "10.00");
    navigate(TNavigateBtn::nbPost);
    EXPECT_EQ(stored("PL-1", "Weight"), "1");
    EXPECT_TRUE(labelTexts().contains("10.00")) << labelTexts().join('|').toStdString();
}

TEST_F(MainRoad, AReplyWithAPauseInsideIsTakenWhole)
{
    weighPlums();
    // A slow scale stops for a moment in the middle of its line.
    scale.send("  4.5", 400);
    scale.send("67kg\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("Weight") == "4.567"; }, 3000))
        << item("Weight").toStdString();
    QTest::qWait(2 * ScaleReplyQuietMilliseconds);
    navigate(TNavigateBtn::nbPost);
    EXPECT_EQ(stored("PL-1", "Weight"), "4.567");
    EXPECT_TRUE(labelTexts().contains("45.67")) << labelTexts().join('|').toStdString();
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(MainRoad, AScaleThatNeverAnswersIsShownWaitingThenTold)
{
    weighPlums();
    // While it waits, the button is disabled and reads "Weighing..."; after the box it is enabled
    // and reads "Weight" again.
    EXPECT_FALSE(window->ui->btnWeight2->isEnabled());
    EXPECT_EQ(window->ui->btnWeight2->text(), "Weighing...");
    ASSERT_TRUE(boxTold());
    EXPECT_EQ(boxes.boxes[0].heading, "The scale did not answer.");
    EXPECT_TRUE(window->ui->btnWeight2->isEnabled());
    EXPECT_EQ(window->ui->btnWeight2->text(), "Weight");
    EXPECT_EQ(item("Weight"), "1");
    EXPECT_EQ(item("Field1"), "10.00");

    // Should the scale answer after all, the weight is still the plums'.
    scale.send("  1.500kg\r\n");
    // 1.5 at 10 a kilogram gives 15.00, and no second box is shown.
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("Weight") == "1.5"; }, 3000));
    EXPECT_EQ(item("Field1"), "15.00");
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(MainRoad, RepliesThatAreNoWeightsShowWhatCameAndWhatToCheck)
{
    openOnPlums();
    struct Case {
        QByteArray reply;
        std::vector<const char *> told;
    } cases[] = {
        {"- 0.120kg\r\n",
         {"'- 0.120' is not a valid floating point value", "\"- 0.120kg<CR><LF>\""}},
        {"  ^^^^^^\r\n", {"overload", "\"  ^^^^^^<CR><LF>\""}},
        {"ERR 07\r\n", {"'ERR 07' is not a valid floating point value", "\"ERR 07<CR><LF>\""}},
    };
    for (const Case &c : cases) {
        // Emptied each round, so boxes[0] is always this reply's box.
        boxes.boxes.clear();
        weigh();
        scale.send(c.reply);
        ASSERT_TRUE(boxTold()) << c.reply.constData();
        EXPECT_EQ(boxes.boxes[0].heading, "The scale's reply is not a weight.");
        const QString &message = boxes.boxes[0].message;
        for (const char *part : c.told) {
            EXPECT_TRUE(message.contains(QLatin1String(part))) << message.toStdString();
        }
        // Every such message names both data settings with their values, and mentions the display.
        for (const char *setting :
             {"\"Scale Data Start\" (1)", "\"Scale Data Length\" (7)", "display"}) {
            EXPECT_TRUE(message.contains(QLatin1String(setting))) << message.toStdString();
        }
        EXPECT_EQ(item("Weight"), "1");
        EXPECT_EQ(item("Field1"), "10.00");
    }
}

TEST_F(MainRoad, AScannerPluggedInAgainScansAgain)
{
    priceByWeight();
    PseudoTerminal gone;
    // The scanner is configured on the link's path, not the terminal's, so the link can later
    // point at a new terminal under the same name.
    DeviceLink plug(gone);
    folder.write("Scanners.ini",
                 "[Counter]\nBackend=Serial\nDevice=" + plug.path().toUtf8() + "\n");
    openWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto *state = window->findChild<QToolButton *>(QStringLiteral("btnBarcodeState"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->text(), "Search Mode");

    // Closing the terminal must bring a box, and the state button must change to "No Scanner"
    // while staying visible.
    gone.unplug();
    ASSERT_TRUE(boxTold());
    EXPECT_EQ(boxes.boxes[0].heading, "The barcode scanner was disconnected.");
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->text() == "No Scanner"; }, 3000))
        << state->text().toStdString();
    EXPECT_TRUE(state->isVisible());

    // The same device comes back.
    PseudoTerminal again;
    // With the link pointing at a live terminal again, the window finds the scanner without a
    // restart, returns to search mode and takes scans.
    plug.pointTo(again);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state->text() == "Search Mode"; }, 5000))
        << state->text().toStdString();
    again.send("PE-2\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return item("ItemCode") == "PE-2"; }, 5000));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

}  // namespace
}  // namespace qv::test
