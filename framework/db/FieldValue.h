#pragma once

#include "framework/core/Currency.h"
#include "framework/db/TableDef.h"

#include <QString>
#include <QVariant>

namespace qv {

// A value in the program type of a field kind: bool (Boolean), int (Byte, Int8, Int16, Int32,
// AutoInc), double, Currency (QVariant::fromValue), QDateTime (local time), QString (Char,
// ShortString). The best fit keeps what the kind can hold: text is cut to the field's size,
// integers are rounded half to even and held to the kind's range, a number becomes a date as the
// program's day count; a value that cannot be read as the kind becomes null. Null stays null.
QVariant FitFieldValue(const QVariant &value, const TFieldDef &field);

// True when the value holds a Currency, the program type of Currency fields.
inline bool IsCurrencyValue(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<Currency>();
}

// True when the value holds an integer of any width, signed or not.
inline bool IsIntegerValue(const QVariant &value)
{
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

// The values an integer kind holds: Byte, Int8 and Int16 their own, the others 32 bits.
struct TIntegerRange {
    int64_t low;
    int64_t high;
};
TIntegerRange IntegerRange(TFieldKind kind);

// A text as a field keeps it: PostgreSQL cannot hold a NUL character, so neither engine does.
QString WithoutNulCharacters(QString text);

// Exact decimal text of an amount with "." as separator and without trailing zeros, e.g. "0.01".
QString CurrencyDecimalText(Currency value);

// The form the databases keep dates and times in: sortable text, millisecond precision.
inline constexpr const char *StoredDateTimeFormat = "yyyy-MM-dd HH:mm:ss.zzz";

}  // namespace qv
