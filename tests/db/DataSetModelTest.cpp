#include "framework/db/DataSetModel.h"
#include "tests/db/ItemTableTest.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>

#include <functional>

namespace qv {
namespace {

class DataSetModelTest : public test::StandardItemsTest {
protected:
    void SetUp() override
    {
        StandardItemsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_table = openItems("Item Code", 2);
        m_model = std::make_unique<TDataSetModel>(*m_table);
        m_model->setBlockSize(3);
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    int labelNoAt(int row) const { return m_model->data(m_model->index(row, 0)).toInt(); }

    std::unique_ptr<TTable> m_table;
    std::unique_ptr<TDataSetModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

TEST_P(DataSetModelTest, RowsAreTheRecordsInTheDataSetsOrderReadInBlocks)
{
    ASSERT_EQ(m_model->rowCount(), 10);
    ASSERT_EQ(m_model->columnCount(), m_table->fieldCount());
    EXPECT_EQ(m_model->headerData(1, Qt::Horizontal).toString(), "ItemCode");
    const std::vector<int> order{4, 2, 9, 1, 5, 7, 6, 10, 3, 8};
    // Out of order: blocks come from either end or from a neighbour already read.
    for (int row : {9, 0, 5, 4, 8, 1, 6, 3, 7, 2})
        EXPECT_EQ(labelNoAt(row), order[size_t(row)]) << "row " << row;
    EXPECT_EQ(m_model->data(m_model->index(8, 1)).toString(), "");
    EXPECT_EQ(m_model->data(m_model->index(1, 1)).toString(), "A1");

    m_table->setIndexName("Description");
    const std::vector<int> byDescription{9, 5, 2, 3, 10, 6, 7, 8, 1, 4};
    for (int row = 9; row >= 0; --row)
        EXPECT_EQ(labelNoAt(row), byDescription[size_t(row)]) << "row " << row;

    m_table->setRange({}, {"Gizmo"});
    EXPECT_EQ(m_model->rowCount(), 4);
    m_table->close();
    EXPECT_EQ(m_model->rowCount(), 0);
    EXPECT_EQ(m_model->columnCount(), 0);
}

// Blocks of three rows (Item Code order 4 2 9 | 1 5 7 | 6 10 3 | 8): reading ahead around a row
// reads the blocks on either side of its own, and only those, so moving on finds them read. It
// reads one block a step, the one below first, and tells whether another remains, so that a key
// pressed meanwhile waits for one statement at most.
TEST_P(DataSetModelTest, ReadingAheadReadsTheBlocksBesideTheRowsBlockOneAStep)
{
    const auto descriptionAt = [&](int row) {
        return m_model->data(m_model->index(row, 2)).toString();
    };
    EXPECT_EQ(labelNoAt(7), 10);
    EXPECT_TRUE(m_model->readAhead(7));
    // What is read is shown as read; what is not yet read comes from the table as it is now.
    exec("UPDATE \"Items\" SET \"Description\" = 'changed'");
    EXPECT_FALSE(m_model->readAhead(7));
    exec("UPDATE \"Items\" SET \"Description\" = 'changed again'");
    const std::vector<std::pair<int, QString>> expected{
        {3, "changed"}, {5, "changed"}, {6, "nut"}, {8, "Gizmo"}, {9, "washer"}};
    for (const auto &[row, text] : expected) EXPECT_EQ(descriptionAt(row), text) << "row " << row;
    // At the last block there is nothing beyond to read.
    EXPECT_FALSE(m_model->readAhead(9));
    EXPECT_EQ(descriptionAt(9), "washer");
}

// A window refreshes its tables on every move: the rows read stay shown through a refresh and
// are read again once the events are handled, changed values then show, and a changed number of
// records resets the rows. Only the current record's block is read again at once (the number of
// records, one statement for the rows); the others are read when next shown or read ahead.
TEST_P(DataSetModelTest, ARefreshShowsTheRowsReadUntilTheyAreReadAgain)
{
    int resets = 0;
    QObject::connect(m_model.get(), &QAbstractItemModel::modelReset, [&] { ++resets; });
    const auto descriptionAt = [&](int row) {
        return m_model->data(m_model->index(row, 2)).toString();
    };
    EXPECT_EQ(descriptionAt(0), "widget");
    EXPECT_EQ(descriptionAt(4), "Bolt");
    EXPECT_EQ(descriptionAt(9), "washer");
    exec("UPDATE \"Items\" SET \"Description\" = 'changed' WHERE \"LabelNo\" IN (4, 5, 8)");
    m_table->refresh();
    EXPECT_EQ(descriptionAt(0), "widget");
    EXPECT_EQ(descriptionAt(4), "Bolt");
    QCoreApplication::processEvents();
    exec("UPDATE \"Items\" SET \"Description\" = 'changed again' WHERE \"LabelNo\" IN (4, 5, 8)");
    EXPECT_EQ(descriptionAt(0), "changed");
    EXPECT_EQ(descriptionAt(4), "changed again");
    EXPECT_EQ(descriptionAt(9), "changed again");
    EXPECT_EQ(resets, 0);

    insert({{"a2", "new", 1}});
    m_table->refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(m_model->rowCount(), 11);
    EXPECT_EQ(descriptionAt(3), "new");
    // Any other change of the records resets the rows at once.
    m_table->setIndexName("Description");
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(labelNoAt(0), 9);
}

TEST_P(DataSetModelTest, EditingACellPostsThroughTheDataSet)
{
    const QModelIndex code = m_model->index(3, 1);
    EXPECT_TRUE(m_model->flags(code).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(m_model->flags(m_model->index(3, 0)).testFlag(Qt::ItemIsEditable));
    QStringList posted;
    m_table->AfterPost = [&](TDataSet &d) { posted << d.fieldByName("ItemCode").asString(); };
    ASSERT_TRUE(m_model->setData(code, "b0"));
    EXPECT_EQ(posted, QStringList{"b0"});
    EXPECT_EQ(labelNo(*m_table), 1);
    EXPECT_EQ(m_model->data(m_model->index(3, 1)).toString(), "b0");
    EXPECT_EQ(column("SELECT \"ItemCode\" FROM \"Items\" WHERE \"LabelNo\" = 1").value(0), "b0");

    QStringList failures;
    QObject::connect(m_model.get(), &TDataSetModel::editFailed,
                     [&](const QString &message) { failures << message; });
    const QModelIndex barcode = m_model->index(0, 8);
    EXPECT_FALSE(m_model->setData(barcode, "BC-Hook"));
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(m_table->state(), TDataSetState::Edit);
    EXPECT_EQ(m_table->fieldByName("Barcode").asString(), "BC-Hook");
    m_table->cancel();
    // Named by what the grid's column shows.
    m_model->setHeaderData(1, Qt::Horizontal, QStringLiteral("Item code"));
    EXPECT_FALSE(m_model->setData(m_model->index(0, 1), QString(16, u'x')));
    ASSERT_EQ(failures.size(), 2);
    EXPECT_EQ(failures[1], "Field 'Item code' holds at most 15 characters; the text has 16.");
    EXPECT_EQ(column("SELECT \"ItemCode\" FROM \"Items\" WHERE \"LabelNo\" = 4").value(0), "a1");
}

TEST_P(DataSetModelTest, RowsAroundAFoundRecordAreReadFromIt)
{
    const std::vector<int> order{4, 2, 9, 1, 5, 7, 6, 10, 3, 8};
    for (int blockSize : {1, 2}) {
        for (int found : {4, 5}) {
            SCOPED_TRACE(testing::Message() << "block " << blockSize << ", found " << found);
            ASSERT_TRUE(m_table->locate("LabelNo", {order[size_t(found)]}));
            ASSERT_EQ(m_table->recNo(), found + 1);
            // Drops the blocks read so far; the first reads here have no neighbour to go by.
            m_model->setBlockSize(blockSize);
            for (int row : {found, found + 2, found - 2, found + 1, found - 1, 9, 0, 8, 1, 7, 2})
                EXPECT_EQ(labelNoAt(row), order[size_t(row)]) << "row " << row;
        }
    }
}

// Moving by the rows takes the dataset to the row's record as it is in the database, whether it
// changed since the rows were read or not, also while a refresh has yet to read the rows again.
TEST_P(DataSetModelTest, MovingToARowShowsItsRecordAsStoredNow)
{
    const std::vector<int> order{4, 2, 9, 1, 5, 7, 6, 10, 3, 8};
    for (int row = 0; row < 10; ++row) ASSERT_EQ(labelNoAt(row), order[size_t(row)]);
    const auto rename = [&](int labelNo, const QString &description) {
        exec(QStringLiteral("UPDATE \"Items\" SET \"Description\" = '%1' WHERE \"LabelNo\" = %2")
                 .arg(description)
                 .arg(labelNo));
    };
    const struct {
        const char *change;
        int row;
        std::function<void()> make;
        QString shown;
    } cases[] = {
        {"none", 4, [] {}, "Bolt"},
        {"stored", 5, [&] { rename(7, "Screw 2"); }, "Screw 2"},
        {"stored and refreshed, the rows not yet read again", 8,
         [&] {
             rename(3, "Gizmo 2");
             m_table->refresh();
         },
         "Gizmo 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        c.make();
        ASSERT_TRUE(m_model->moveToRow(c.row));
        EXPECT_EQ(labelNo(*m_table), order[size_t(c.row)]);
        EXPECT_EQ(m_table->recNo(), c.row + 1);
        EXPECT_EQ(m_table->fieldByName("Description").asString(), c.shown);
    }
}

QV_INSTANTIATE_ON_BOTH_ENGINES(DataSetModelTest);

}  // namespace
}  // namespace qv
