/*
 * Builds a label from records held in an SQLite database instead of in-memory records. It creates
 * the formats and labels tables in a temporary folder, appends one format whose first field prints
 * Description and one item, then wraps each open table in TDataSetRecord and passes both to
 * BuildLabelReport. The check reads the first object of the single shown page as a memo and
 * expects the item's description, so the format and the item must each be the current record of
 * its table when the build runs.
 */
#include "tests/labels/report/LabelFixture.h"

#include "framework/db/Database.h"
#include "framework/db/Field.h"
#include "framework/db/Table.h"
#include "framework/db/TableStore.h"
#include "framework/report/MemoView.h"
#include "labels/DataSetRecord.h"

using namespace qv;

namespace {

// Appends one record whose fields take the record's values.
void appendRecord(TTable &table, const TVariantRecord &values)
{
    table.append();
    for (int i = 0; i < table.fieldCount(); ++i) {
        TField &field = table.field(i);
        // Fields the record lacks, or holds as an invalid QVariant, are left as the table gives
        // them.
        const std::optional<QVariant> value = values.fieldValue(field.name());
        // Auto-increment fields are never written, even when the record holds a value for them.
        if (value && value->isValid() && field.kind() != TFieldKind::AutoInc)
            field.setValue(*value);
    }
    table.post();
}

}  // namespace

TEST(DataSetRecord, TheLabelIsBuiltFromTheCurrentRecordsOfTheTables)
{
    QTemporaryDir folder;
    TDatabase database(QStringLiteral("dataset-record-test"));
    database.configureSQLite(folder.filePath("labels.db"));
    QString error;
    ASSERT_TRUE(database.open(error)) << error.toStdString();
    for (const TTableDef &table : {FormatsTableDef(), LabelsTableDef()})
        ASSERT_TRUE(CreateTable(database, table, error)) << error.toStdString();

    TTable formats(database);
    formats.setTableName(FormatsTableName);
    formats.open();
    TVariantRecord format = test::LabelFormat();
    test::SetField(format, 1, "Description", 2, 2, 50);
    appendRecord(formats, format);

    TTable items(database);
    items.setTableName(LabelsTableName);
    items.open();
    TVariantRecord item;
    item.setValue("ItemCode", "A1");
    item.setValue("Description", "Whole milk");
    appendRecord(items, item);

    test::FakePreviewer preview;
    TLabelReport label(preview);
    label.BuildLabelReport(TDataSetRecord(formats), TDataSetRecord(items));
    ASSERT_NE(preview.shown, nullptr);
    ASSERT_EQ(preview.shown->pages.size(), 1u);
    const auto &objects = preview.shown->pages[0].objects;
    ASSERT_FALSE(objects.empty());
    const auto *memo = dynamic_cast<const TMemoView *>(objects.front().get());
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->text(), "Whole milk");
}
