/*
 * Checks how the main window treats items whose barcodes the label format cannot encode. SetUp
 * gives the "Shelf" format the barcode type 16 and makes it the default, then stores four items,
 * two of them with codes of letters. Browsing down to each refused item leaves the preview without
 * a report and names the code in the preview's placeholder and the status panel, without any box.
 * Printing while on the last refused item raises exactly one box naming it. Moving on to an
 * encodable item clears both texts.
 */
#include "tests/labels_main/MainWindowFixture.h"

#include "framework/widgets/ReportPreview.h"
#include "framework/widgets/TStatusBar.h"

#include <QTest>

namespace qv::test {
namespace {

// An EAN-13 format over items of which two carry codes EAN-13 cannot encode.
class LabelRefusal : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        auto formats = NewAppTable(QLatin1String(FormatsTableName), QString(), true);
        formats->first();
        // The first format is edited, and checked to be "Shelf", because that is the name made the
        // default below.
        ASSERT_EQ(formats->fieldByName(QStringLiteral("Name")).asString(), "Shelf");
        formats->edit();
        formats->fieldByName(QStringLiteral("BarcodeType")).setAsInteger(16);
        formats->post();
        ProductSettings.DefaultLabelFormat = QStringLiteral("Shelf");
        storeItem(QStringLiteral("A-1"), QStringLiteral("Apples"), QString(),
                  QStringLiteral("4006381333931"));
        storeItem(QStringLiteral("B-2"), QStringLiteral("Bananas"), QString(),
                  QStringLiteral("B2-CODE"));
        storeItem(QStringLiteral("C-3"), QStringLiteral("Cherries"), QString(),
                  QStringLiteral("C3-CODE"));
        // D-4 reuses A-1's code, so the last move lands on an item whose label can be built.
        storeItem(QStringLiteral("D-4"), QStringLiteral("Dates"), QString(),
                  QStringLiteral("4006381333931"));
    }

    // The down arrow in the item grid, the label build the move posts, and the grid finding the
    // item again after the build's refresh.
    void next()
    {
        QTest::keyClick(window->ui->grdItm, Qt::Key_Down);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents();
    }

    QString messagePanel() const
    {
        // The panel read is the one after MessagePanelIndex(). A hidden panel reads as empty.
        const int panel = MessagePanelIndex() + 1;
        return MainStatusBar->isPanelVisible(panel) ? MainStatusBar->panelText(panel) : QString();
    }
};

TEST_F(LabelRefusal, BrowsingShowsWhyALabelCannotBePrintedAndPrintingItSaysSoInABox)
{
    openWindow().show();
    ASSERT_EQ(window->tblItm().fieldByName(QStringLiteral("ItemCode")).asString(), "A-1");
    ASSERT_TRUE(window->ui->frxPreview1->preparedReport());

    // Moves from A-1 to B-2 and then to C-3, so the cursor ends on C-3.
    for (const char *code : {"B2-CODE", "C3-CODE"}) {
        SCOPED_TRACE(code);
        next();
        EXPECT_FALSE(window->ui->frxPreview1->preparedReport());
        EXPECT_TRUE(window->ui->frxPreview1->placeholderText().contains(code));
        EXPECT_TRUE(messagePanel().contains(code));
    }
    EXPECT_TRUE(boxes.boxes.empty());

    // Printing while on C-3 gives one box that names C3-CODE, not B-2's code.
    window->ButtonClick(1250);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].message.contains("C3-CODE"));

    next();
    EXPECT_TRUE(window->ui->frxPreview1->preparedReport());
    EXPECT_TRUE(window->ui->frxPreview1->placeholderText().isEmpty());
    EXPECT_TRUE(messagePanel().isEmpty());
    // Still one box, so moving to an encodable item raises none.
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

}  // namespace
}  // namespace qv::test
