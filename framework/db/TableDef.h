#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace qv {

// The kinds of field a table definition uses. Each maps to one column type per engine.
enum class TFieldKind {
    Boolean,
    Char,  // one character
    Byte,  // unsigned 8-bit
    Int8,
    Int16,
    Int32,
    AutoInc,  // 32-bit, assigned on insert, counting up; the table's primary key
    Double,
    Currency,  // exact, four decimals
    DateTime,
    ShortString,  // text of at most Units characters
};

// How a text key compares. Both engines order keys by the same ICU collation (English, United
// States; width, kana type and non-spacing marks ignored), so a list reads the same on either.
enum class TTextCollation {
    None,  // plain binary comparison
    CaseSensitive,
    IgnoreCase,
};

struct TFieldDef {
    QString Name;
    QString Description;
    TFieldKind Kind = TFieldKind::ShortString;
    int Units = 0;  // maximum length of a text, display precision of a number
    int Decimals = 0;
    QVariant Default;  // invalid: no default
    bool Required = false;

    bool operator==(const TFieldDef &other) const = default;
};

struct TIndexFieldDef {
    QString Field;
    TTextCollation Collation = TTextCollation::None;
    bool Descending = false;

    bool operator==(const TIndexFieldDef &other) const = default;
};

struct TIndexDef {
    QString Name;
    bool Unique = false;
    std::vector<TIndexFieldDef> Fields;

    bool operator==(const TIndexDef &other) const = default;
};

// A table's structure as the program defines it in code. Every attribute takes part in the
// comparison with the stored structure: a change to any of them rebuilds existing tables.
struct TTableDef {
    QString Name;
    QString Description;
    std::vector<TFieldDef> Fields;
    std::vector<TIndexDef> Indexes;

    // Index of the field with that name (without regard to case), or -1.
    int fieldIndex(const QString &name) const;
    // The AutoInc field that keys the table's rows, or -1 when the table has none and its rows
    // are keyed by the hidden column HiddenRowKey.
    int autoIncField() const;

    bool operator==(const TTableDef &other) const = default;
};

// The key column of tables without an AutoInc field. No field list shows it.
inline constexpr const char *HiddenRowKey = "qv_row_key";

}  // namespace qv
