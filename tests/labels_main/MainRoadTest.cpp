#include "tests/labels_main/MainWindowFixture.h"

#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/widgets/ReportPreview.h"
#include "framework/widgets/TDBEdit.h"
#include "framework/widgets/TsDBNavPanel.h"
#include "labels/ItemScanner.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/support/CupsTestServer.h"

#include <QTest>

namespace qv::test {
namespace {

// A shop's day on the main window: a scale and a scanner on pseudo-terminals, labels to the test
// scheduler's PDF queue.
class MainRoad : public MainWindowFixture {
protected:
    static void SetUpTestSuite() { CupsTestServer::use(); }

    void SetUp() override
    {
        ASSERT_TRUE(scale.ready() && scannerLine.ready());
        MainWindowFixture::SetUp();
        storeItem(QStringLiteral("B-2"), QStringLiteral("Bananas"));
        for (QString &printer : AppSystemSettings.LabelPrinter) printer = QStringLiteral("PDF");
        ProductSettings.ShowLabelPrinterDialog = false;
        ProductSettings.PortName = scale.devicePath();
        ProductSettings.ScaleCommand = QStringLiteral("W");
        ProductSettings.ScaleCommandTerminator1 = 13;
        ProductSettings.ScaleCommandTerminator2 = 10;
        AppSystemSettings.OposScanner = QStringLiteral("Counter");
        folder.write("Scanners.ini",
                     "[Counter]\nBackend=Serial\nDevice=" + scannerLine.devicePath().toUtf8() + "\n");
        TTable &defaults = Data->tblDef;
        defaults.edit();
        defaults.fieldByName(QStringLiteral("UseWeight")).setAsBoolean(true);
        defaults.post();
    }

    void navigate(TNavigateBtn button)
    {
        window->ui->sDBNavEditPanel1->sDBNavigator->button(button)->click();
    }

    static void type(TDBEdit *editor, const QString &text)
    {
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    QString item(const char *field) const
    {
        return window->tblItm().fieldByName(QLatin1String(field)).asString();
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
    EXPECT_DOUBLE_EQ(window->ui->frxPreview1->preparedReport()->pages.at(0).widthMm, 40);

    // The scale answers the weigh command.
    window->ui->btnWeight2->click();
    EXPECT_EQ(scale.received(3), "W\r\n");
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
    window->ui->edNoofLabels->setValue(3);
    window->ui->btnPrint->click();
    EXPECT_EQ(pdfQueue.receive().count("%PDF-"), 3);
    EXPECT_EQ(window->sessionLines().lines().count(QString(39, u'-')), 3);

    // Closing keeps the format, the item and the zoom for the next start.
    window->ui->btnZoomIn->click();
    const QString zoom = window->ui->edZoom->currentText();
    window->ButtonClick(9999);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(window.isNull());
    ProductSettings = TProductSettings();
    ReadProductIni();
    openWindow().show();
    EXPECT_EQ(window->ui->edFormatLookup->currentText(), "Small");
    EXPECT_EQ(item("ItemCode"), "B-2");
    EXPECT_EQ(window->ui->edZoom->currentText(), zoom);
}

}  // namespace
}  // namespace qv::test
