#include "tests/labels/main/MainWindowFixture.h"
#include "tests/labels/main/ServerWindowDatabase.h"

#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/grid/TGridFilterHeader.h"
#include "framework/widgets/grid/TscxGrid.h"
#include "framework/widgets/reports/TReportPreview.h"

#include <QAction>
#include <QHeaderView>
#include <QSqlDatabase>
#include <QTest>

namespace qv {

inline void PrintTo(TEngine engine, std::ostream *out)
{
    *out << test::EngineName(engine);
}

}  // namespace qv

namespace qv::test {
namespace {

// Item n has a code that sorts the items backwards and a description that sorts them as text
// ("Item 10" before "Item 2"), so each index puts them in another order.
QString ItemCode(int n)
{
    return QStringLiteral("S-%1").arg(10000 - n);
}

QString ItemDescription(int n)
{
    return QStringLiteral("Item %1").arg(n);
}

// The main window over many items on either engine.
class ItemOrder : public MainWindowFixture, public testing::WithParamInterface<TEngine> {
protected:
    void SetUp() override
    {
        if (GetParam() == TEngine::PostgreSQL) {
            if (!PostgresTestServer::available())
                GTEST_SKIP() << "No PostgreSQL test server (QV_TEST_PG_DIR is not set).";
            ASSERT_TRUE(server.ready()) << server.error().toStdString();
        }
        MainWindowFixture::SetUp();
    }

    void chooseDatabase() override
    {
        if (GetParam() == TEngine::PostgreSQL)
            alias = server.use();
    }

    // Items stored[+1] to count.
    void storeItems(int count)
    {
        auto table = NewAppTable(QLatin1String(LabelsTableName), QString(), true);
        // One commit for them all.
        QSqlDatabase connection = DataNexus->dbApp.connection();
        ASSERT_TRUE(connection.transaction());
        for (int n = stored + 1; n <= count; ++n) {
            table->append();
            table->fieldByName(QStringLiteral("ItemCode")).setAsString(ItemCode(n));
            table->fieldByName(QStringLiteral("Description")).setAsString(ItemDescription(n));
            table->post();
        }
        ASSERT_TRUE(connection.commit());
        stored = count;
    }

    // The grid's queued work and the label built for the item shown.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // Item n is the current item: in the table, the editors, the grid's focused row and the label.
    void expectCurrent(int n) const
    {
        EXPECT_EQ(window->tblItm().fieldByName(QStringLiteral("LabelNo")).asInteger(), n);
        EXPECT_EQ(window->ui->edStyle->text().toStdString(), ItemCode(n).toStdString());
        EXPECT_EQ(window->ui->edDescription->text().toStdString(),
                  ItemDescription(n).toStdString());
        const TscxGrid &grid = *window->ui->grdItm;
        EXPECT_EQ(
            grid.model()->index(grid.currentIndex().row(), columnOf("LabelNo")).data().toInt(), n);
        const QStringList texts = labelTexts();
        EXPECT_TRUE(texts.contains(ItemDescription(n))) << texts.join(u'|').toStdString();
    }

    ServerWindowDatabase server;
    int stored = 0;
};

TEST_P(ItemOrder, TheCurrentItemStaysCurrentThroughEveryChangeOfOrder)
{
    // A screenful of items, and more than the table and the grid read at once.
    for (const int count : {56, 700}) {
        SCOPED_TRACE(count);
        storeItems(count);
        openWindow().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        window->ui->sDBNavEditPanel1->sDBNavigator->button(TNavigateBtn::nbLast)->click();
        settle();
        expectCurrent(count);

        // Each click lands on another place than the one before: two on one place would be a
        // double click.
        for (const char *field : {"ItemCode", "Description", "ItemCode", "LabelNo", "ItemCode"}) {
            SCOPED_TRACE(field);
            clickHeader(field);
            expectCurrent(count);
        }
        EXPECT_EQ(window->tblItm().indexName().toStdString(), "Item Code");

        // Back to the designed columns, and to the order of the first of them.
        window->ui->grdItm->menuItem(TscxGrid::ResetColumnsTag)->trigger();
        settle();
        EXPECT_EQ(window->tblItm().indexName().toStdString(), "Label Number");
        expectCurrent(count);
        closeWindow();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ItemOrder, testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const testing::TestParamInfo<TEngine> &info) {
                             return std::string(EngineName(info.param));
                         });

}  // namespace
}  // namespace qv::test
