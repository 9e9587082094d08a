/*
 * Checks that the main label window reopens on the format, item and zoom saved in ProductSettings,
 * falls back to the first format and item when the saved ones are unknown, and writes its choices
 * back to the product ini when it closes. Before each test the fixture stores three items. Each
 * test sets ProductSettings, opens the window through the fixture, and reads the current rows of
 * the format and item tables.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/widgets/reports/TReportPreview.h"

namespace qv::test {
namespace {

class StartUpRestore : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The items are stored in this order, so InitialLabelNumber 2 lands on B-2 and the last
        // record is number 3, C-3.
        storeItem(QStringLiteral("A-1"), QStringLiteral("Apples"));
        storeItem(QStringLiteral("B-2"), QStringLiteral("Bananas"));
        storeItem(QStringLiteral("C-3"), QStringLiteral("Cherries"));
    }

    QString currentItem() const
    {
        return window->tblItm().fieldByName(QStringLiteral("ItemCode")).asString();
    }
    QString currentFormat() const
    {
        return window->tblFmt().fieldByName(QStringLiteral("Name")).asString();
    }
};

TEST_F(StartUpRestore, OpensOnTheStoredFormatAndItemWithoutBuildingUntilShown)
{
    ProductSettings.DefaultLabelFormat = QStringLiteral("Small");
    ProductSettings.InitialLabelNumber = 2;
    openWindow();
    EXPECT_EQ(currentFormat(), "Small");
    EXPECT_EQ(window->ui->edFormatLookup->currentText(), "Small");
    EXPECT_EQ(currentItem(), "B-2");
    // The tables open without a label being built: the preview gets a prepared report only once
    // the window is shown.
    EXPECT_FALSE(window->ui->frxPreview1->preparedReport()) << "no label while the tables open";

    window->show();
    ASSERT_TRUE(window->labelReport().preparedReport());
    EXPECT_EQ(window->ui->frxPreview1->preparedReport(), window->labelReport().preparedReport());
}

TEST_F(StartUpRestore, UnknownFormatAndNumberFallBackToTheFirstOnes)
{
    ProductSettings.DefaultLabelFormat = QStringLiteral("Gone");
    ProductSettings.InitialLabelNumber = 99;
    openWindow();
    // No format is named Gone and there is no 99th of three items, so the first format and the
    // first item are taken.
    EXPECT_EQ(currentFormat(), "Shelf");
    EXPECT_EQ(window->ui->edFormatLookup->currentText(), "Shelf")
        << "the chooser names the format the label is built from";
    EXPECT_EQ(currentItem(), "A-1");
}

TEST_F(StartUpRestore, ClosingStoresFormatItemAndZoomForTheNextStart)
{
    ProductSettings.InitialLabelZoom = 100;
    openWindow().show();
    window->ui->edFormatLookup->setCurrentText(QStringLiteral("Small"));
    window->tblItm().last();
    // From the stored 100 one zoom step gives 110, which the next start must read back.
    window->ButtonClick(Command::ZoomIn);
    window->close();
    // Runs the pending deferred deletion of the closed window before its settings are reset and
    // read back.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Resetting to defaults first means the checks below can only pass with values read from the
    // ini.
    ProductSettings = TProductSettings();
    ReadProductIni();
    EXPECT_EQ(ProductSettings.DefaultLabelFormat, "Small");
    EXPECT_EQ(ProductSettings.InitialLabelNumber, 3);
    EXPECT_EQ(ProductSettings.InitialLabelZoom, 110);
    EXPECT_EQ(ProductSettings.InitialLabelZoomMode, 0);

    openWindow().show();
    EXPECT_EQ(currentFormat(), "Small");
    EXPECT_EQ(currentItem(), "C-3");
    EXPECT_EQ(window->ui->edZoom->currentText(), "110%");
}

}  // namespace
}  // namespace qv::test
