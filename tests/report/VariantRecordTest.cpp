#include <gtest/gtest.h>

#include "framework/report/VariantRecord.h"

using namespace qv;

namespace {

TEST(VariantRecord, FieldsAreFoundWhateverTheLetterCase)
{
    TVariantRecord record;
    // Enough names, alike but for a letter or a digit, to share buckets of the hash.
    for (int n = 1; n <= 15; ++n) {
        for (const char *column : {"Field%1", "Field%1X", "Field%1Y", "Field%1Fit"}) {
            const QString name = QString::fromLatin1(column).arg(n);
            record.setValue(name, name);
        }
    }
    record.setValue(QStringLiteral("Äpfel"), 7);
    record.setValue(QStringLiteral("ItemCode"), "A1");
    record.setValue(QStringLiteral("ITEMCODE"), "B2");  // the same field: the value replaces A1

    const struct {
        const char *name;
        std::optional<QVariant> value;
    } cases[] = {
        {"Field1", QVariant("Field1")},
        {"field1x", QVariant("Field1X")},
        {"FIELD12Y", QVariant("Field12Y")},
        {"fIELD15fIT", QVariant("Field15Fit")},
        {"itemcode", QVariant("B2")},
        {"äPFEL", QVariant(7)},
        {"ÄPFEL", QVariant(7)},
        {"Apfel", std::nullopt},
        {"Field16", std::nullopt},
        {"Field1Z", std::nullopt},
        {"Field1 ", std::nullopt},
        {"Field", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(record.fieldValue(QString::fromUtf8(c.name)), c.value);
    }
}

}  // namespace
