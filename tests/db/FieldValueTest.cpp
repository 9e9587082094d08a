#include "framework/core/Currency.h"
#include "framework/db/FieldValue.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <limits>

namespace qv {
namespace {

struct FitCase {
    TFieldKind kind;
    int units;
    QVariant value;
    QVariant expected;
};

QVariant amount(int64_t raw)
{
    return QVariant::fromValue(Currency::fromRaw(raw));
}

const FitCase FitCases[] = {
    {TFieldKind::Int32, 10, QStringLiteral(" 42 "), 42},
    {TFieldKind::Int32, 10, QStringLiteral("4x"), QVariant()},
    {TFieldKind::Int32, 10, 3.5, 4},  // half to even
    {TFieldKind::Int32, 10, 2.5, 2},
    {TFieldKind::Int32, 10, std::nan(""), QVariant()},
    {TFieldKind::Int16, 5, 1e12, 32767},
    {TFieldKind::Int32, 10, amount(25000), 2},
    {TFieldKind::Boolean, 0, QStringLiteral("Yes"), true},
    {TFieldKind::Boolean, 0, QStringLiteral("maybe"), QVariant()},
    {TFieldKind::Boolean, 0, 0.0, false},
    {TFieldKind::Currency, 16, QStringLiteral("1.23455"), amount(12346)},
    {TFieldKind::Currency, 16, QStringLiteral("1,5"), QVariant()},
    {TFieldKind::Currency, 16, 1e300, QVariant()},
    {TFieldKind::Currency, 16, true, amount(10000)},
    {TFieldKind::Currency, 16, qlonglong(922337203685477), amount(9223372036854770000)},
    {TFieldKind::Currency, 16, qlonglong(922337203685478), QVariant()},
    {TFieldKind::Currency, 16, std::numeric_limits<qlonglong>::min(), QVariant()},
    {TFieldKind::Double, 10, amount(1), 0.0001},
    {TFieldKind::Double, 10, QDateTime(QDate(1899, 12, 31), QTime(12, 0)), 1.5},
    {TFieldKind::DateTime, 0, 1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0))},
    {TFieldKind::DateTime, 0, QStringLiteral("2024-05-06 07:08:09.010"),
     QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 10))},
    {TFieldKind::DateTime, 0, QStringLiteral("yesterday"), QVariant()},
    {TFieldKind::ShortString, 4, amount(100), QStringLiteral("0.01")},
    {TFieldKind::ShortString, 4, amount(-123456789), QStringLiteral("-123")},
    {TFieldKind::ShortString, 0, 0.1, QStringLiteral("0.1")},
    {TFieldKind::ShortString, 8, false, QStringLiteral("False")},
    {TFieldKind::Char, 1, 7, QStringLiteral("7")},
};

TEST(FieldValue, BestFitToEachKind)
{
    for (const FitCase &c : FitCases) {
        const TFieldDef field{QStringLiteral("F"), QString(), c.kind, c.units, 0, {}, false};
        EXPECT_EQ(FitFieldValue(c.value, field), c.expected)
            << "kind " << int(c.kind) << " from " << qPrintable(c.value.toString());
    }
}

TEST(FieldValue, CurrencyTextIsExact)
{
    EXPECT_EQ(CurrencyDecimalText(Currency::fromRaw(INT64_MIN)), "-922337203685477.5808");
    EXPECT_EQ(CurrencyDecimalText(Currency::fromRaw(-5)), "-0.0005");
    EXPECT_EQ(CurrencyDecimalText(Currency::fromRaw(120000)), "12");
}

}  // namespace
}  // namespace qv
