/*
 * Prints from the main window through a CUPS test server and skips each test when no server is
 * available. SetUp stores an item, sends every label printer to the "PDF" queue and turns off the
 * printer dialog. pdfQueue reads the jobs arriving on that queue. dashLines counts the session
 * log's separator lines, which the tests expect to grow by one per label printed. The tests cover
 * a default format that is gone, F9 on every ribbon tab, and a format whose printer is not
 * installed.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "tests/support/CupsTestServer.h"

#include <QTabBar>
#include <QTest>

namespace qv::test {
namespace {

// Printing from the main window to the test scheduler's PDF queue.
class MainPrint : public MainWindowFixture {
protected:
    // Runs once for the suite, before any test's SetUp.
    static void SetUpTestSuite() { CupsTestServer::use(); }

    void SetUp() override
    {
        // The skip comes before the fixture's SetUp, so a test that cannot run sets nothing up.
        if (!CupsTestServer::available())
            GTEST_SKIP() << CupsTestServer::missing;
        MainWindowFixture::SetUp();
        storeItem(QStringLiteral("B-2"), QStringLiteral("Bananas"));
        for (QString &printer : AppSystemSettings.LabelPrinter) printer = QStringLiteral("PDF");
        ProductSettings.ShowLabelPrinterDialog = false;
    }

    // Counts lines of exactly 39 dashes; three copies printed give 3.
    int dashLines() const { return int(window->sessionLines().lines().count(QString(39, u'-'))); }

    // Built with the fixture, so it listens before anything prints.
    QueueListener pdfQueue{"pdf"};
};

TEST_F(MainPrint, WithoutTheLastFormatTheChooserNamesTheOnePrintedAndWithoutAnyNothingIsPrinted)
{
    ASSERT_TRUE(pdfQueue.listening());
    // A default format that does not exist: the chooser must fall back to "Shelf", the format that
    // is then printed.
    ProductSettings.DefaultLabelFormat = QStringLiteral("Gone");
    openWindow().show();
    EXPECT_EQ(window->ui->edFormatLookup->currentText(), "Shelf");
    window->ui->btnPrint->click();
    EXPECT_EQ(pdfQueue.receive().count("%PDF-"), 1);
    EXPECT_EQ(dashLines(), 1);
    EXPECT_TRUE(boxes.boxes.empty());
    closeWindow();

    // Each fresh table deletes its current record; after two deletions no format is left and the
    // chooser is empty.
    NewAppTable(QLatin1String(FormatsTableName), QString(), true)->deleteRecord();
    NewAppTable(QLatin1String(FormatsTableName), QString(), true)->deleteRecord();
    openWindow().show();
    ASSERT_EQ(window->ui->edFormatLookup->currentText(), "");
    window->ui->btnPrint->click();
    // Waits up to 3000 ms for a job that must not come.
    EXPECT_TRUE(pdfQueue.receive(3000).isEmpty());
    EXPECT_EQ(dashLines(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "The label cannot be printed.");
    EXPECT_EQ(boxes.boxes[0].message, "No label format is chosen under \"Select Label\".");
}

TEST_F(MainPrint, F9PrintsFromEveryRibbonTab)
{
    openWindow().show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->ui->edFormatLookup->setCurrentText(QStringLiteral("Small"));
    const int tabs = window->ui->mainRibbon->findChild<QTabBar *>()->count();
    // The ribbon has four tabs, and F9 must print whichever one is showing.
    ASSERT_EQ(tabs, 4);
    for (int tab = 0; tab < tabs; ++tab) {
        SCOPED_TRACE(tab);
        window->ui->mainRibbon->setCurrentTab(tab);
        window->ui->grdItm->setFocus();
        QTest::keyClick(window->ui->grdItm, Qt::Key_F9);
        // The print ends later than the key press, so the test waits until the separator count
        // reaches one per tab printed so far.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dashLines() == tab + 1; }, 5000));
        EXPECT_EQ(pdfQueue.receive().count("%PDF-"), 1);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// A format whose label printer is not installed prints on the default printer (the test
// scheduler's "raw" queue), and the message panel says so; the format's own printer again, and the
// notice goes.
TEST_F(MainPrint, ALabelSentToAnotherPrinterThanItsFormatNamesSaysSo)
{
    // A printer name that the test scheduler does not have, so the job goes to its default queue.
    for (QString &printer : AppSystemSettings.LabelPrinter) printer = QStringLiteral("Zebra 2");
    QueueListener rawQueue{"raw"};
    ASSERT_TRUE(rawQueue.listening());
    openWindow().show();
    window->ui->edFormatLookup->setCurrentText(QStringLiteral("Small"));
    window->ui->btnPrint->click();
    EXPECT_EQ(rawQueue.receive().count("%PDF-"), 1);
    // The panel text comes through a posted event, so posted events are handled before reading it.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(messagePanel(),
              "The label printer \"Zebra 2\" of the format is not installed: the "
              "label went to the printer \"raw\".");
    EXPECT_EQ(dashLines(), 1);

    for (QString &printer : AppSystemSettings.LabelPrinter) printer = QStringLiteral("PDF");
    window->ui->edFormatLookup->setCurrentText(QStringLiteral("Shelf"));
    window->ui->btnPrint->click();
    EXPECT_EQ(pdfQueue.receive().count("%PDF-"), 1);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(messagePanel(), "");
    EXPECT_TRUE(boxes.boxes.empty());
}

}  // namespace
}  // namespace qv::test
