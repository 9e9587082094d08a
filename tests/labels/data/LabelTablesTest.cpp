/*
 * Checks the table definitions of the label program as data: the case-insensitive lookup of a
 * table's dictionary by name, field counts and stored order, default values of new records, index
 * collations and uniqueness, and the rule that reordering fields counts as a structure change.
 */
#include <gtest/gtest.h>

#include "framework/db/Database.h"
#include "labels/LabelTables.h"

using namespace qv;

namespace {

QStringList fieldNames(const TTableDef &table)
{
    QStringList names;
    for (const TFieldDef &field : table.Fields) names << field.Name;
    return names;
}

}  // namespace

TEST(LabelTables, DictionaryIsFoundByNameWithoutRegardToCase)
{
    // The database is passed only because GetTableDictionary takes one, and it is never opened.
    TDatabase unused(QStringLiteral("label-tables-test"));
    // Case is ignored, but the name must otherwise match exactly. A trailing space, a shorter name
    // or an empty name gives no dictionary.
    struct Case {
        const char *name;
        const char *expected;  // nullptr: no dictionary
    } cases[] = {
        {"QVLabels", "QVLabels"},
        {"qvlabels", "QVLabels"},
        {"QvLaBeLs", "QVLabels"},
        {"qvdefaults", "QVDefaults"},
        {"QVFORMATS", "QVFormats"},
        {"QVLabel", nullptr},
        {"", nullptr},
        {"QVLabels ", nullptr},
        {"Labels", nullptr},
    };
    for (const Case &c : cases) {
        const auto table = GetTableDictionary(unused, c.name);
        if (c.expected)
            EXPECT_EQ(table ? table->Name : QString(), c.expected) << c.name;
        else
            EXPECT_FALSE(table.has_value()) << c.name;
    }
}

TEST(LabelTables, FieldsStandInTheirStoredOrder)
{
    const TTableDef defaults = DefaultsTableDef();
    // The defaults table has 28 fields and no indexes, and the version fields come last.
    ASSERT_EQ(defaults.Fields.size(), 28u);
    EXPECT_TRUE(defaults.Indexes.empty());
    EXPECT_EQ(fieldNames(defaults).mid(0, 3),
              (QStringList{"UseWeight", "DefMultiplier", "ReplaceField1"}));
    EXPECT_EQ(fieldNames(defaults).mid(25), (QStringList{"Field15", "DataVersion", "ProgVersion"}));
    EXPECT_EQ(defaults.Fields[27].Description, "Prog Version");

    const TTableDef labels = LabelsTableDef();
    ASSERT_EQ(labels.Fields.size(), 22u);
    // The first labels field is auto-increment, which is why row inserts elsewhere write from
    // field 1.
    EXPECT_EQ(labels.Fields[0].Kind, TFieldKind::AutoInc);
    EXPECT_EQ(fieldNames(labels).mid(19), (QStringList{"Field15", "Barcode", "ImageFile"}));

    const TTableDef formats = FormatsTableDef();
    ASSERT_EQ(formats.Fields.size(), 251u);
    // Field numbers as the layouts count them, from 1.
    const auto at = [&](int number) { return formats.Fields[number - 1].Name; };
    // Field numbers count from 1. The third group stores Bold before Fit, the opposite of the
    // first group.
    EXPECT_EQ(at(34), "DoNotOverrideDriver");
    EXPECT_EQ(at(42), "Field1Fit");
    EXPECT_EQ(at(43), "Field1Bold");
    EXPECT_EQ(at(66), "Field3Bold");
    EXPECT_EQ(at(67), "Field3Fit");
    EXPECT_EQ(at(35 + 12 * 11), "PrintField12");
    EXPECT_EQ(at(215), "PrintBarcode");
    EXPECT_EQ(at(234), "Field1Format");
    EXPECT_EQ(at(251), "DateModified");
    EXPECT_EQ(formats.Fields[26].Units, 0);  // HorizontalPitch, unlike its neighbours
}

TEST(LabelTables, DefaultsOfNewRecords)
{
    const TTableDef formats = FormatsTableDef();
    // Every Boolean field defaults to false and every field ending in Size defaults to 8.
    for (const TFieldDef &field : formats.Fields) {
        if (field.Kind == TFieldKind::Boolean) {
            EXPECT_EQ(field.Default, QVariant(false)) << field.Name.toStdString();
        }
        if (field.Name.endsWith("Size")) {
            EXPECT_EQ(field.Default, QVariant(8)) << field.Name.toStdString();
        }
    }
    EXPECT_EQ(formats.Fields[formats.fieldIndex("BarcodeTextFont")].Default, "Times New Roman");
    // Field1X has no default, shown by an invalid QVariant.
    EXPECT_FALSE(formats.Fields[formats.fieldIndex("Field1X")].Default.isValid());

    const TTableDef defaults = DefaultsTableDef();
    EXPECT_EQ(defaults.Fields[defaults.fieldIndex("ReplaceMask1")].Default, "0.00gr (10kt)");
    EXPECT_EQ(defaults.Fields[defaults.fieldIndex("ReplaceMask2")].Default, "$,0.00");
    EXPECT_DOUBLE_EQ(defaults.Fields[defaults.fieldIndex("PriceRoundup")].Default.toDouble(), 0.01);
    EXPECT_EQ(defaults.Fields[defaults.fieldIndex("ReplaceField3")].Default, QVariant(0));
}

TEST(LabelTables, IndexesCarryTheirCaseRules)
{
    const TTableDef labels = LabelsTableDef();
    // The first labels index is unique. Item Code compares case-sensitively and allows duplicates,
    // while the third index ignores case.
    ASSERT_EQ(labels.Indexes.size(), 3u);
    EXPECT_TRUE(labels.Indexes[0].Unique);
    EXPECT_EQ(labels.Indexes[1].Name, "Item Code");
    EXPECT_EQ(labels.Indexes[1].Fields[0].Collation, TTextCollation::CaseSensitive);
    EXPECT_FALSE(labels.Indexes[1].Unique);
    EXPECT_EQ(labels.Indexes[2].Fields[0].Collation, TTextCollation::IgnoreCase);

    // Formats has two indexes. The first spans two fields and the second ends with Description.
    const TTableDef formats = FormatsTableDef();
    ASSERT_EQ(formats.Indexes.size(), 2u);
    EXPECT_EQ(formats.Indexes[0].Fields.size(), 2u);
    EXPECT_EQ(formats.Indexes[1].Fields[1].Field, "Description");
}

TEST(LabelTables, SwappingTheThirdGroupBackIsAStructureChange)
{
    TTableDef reordered = FormatsTableDef();
    // Zero-based 65 and 66 are field numbers 66 and 67, Field3Bold and Field3Fit. Swapping them
    // into the first group's order makes the definitions unequal.
    std::swap(reordered.Fields[65], reordered.Fields[66]);
    EXPECT_FALSE(reordered == FormatsTableDef());
}
