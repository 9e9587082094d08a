#pragma once

#include <QVariant>

#include <libpq-fe.h>

namespace qv {

class TDatabase;

// Catalog numbers of the PostgreSQL types the program's columns and statements use.
enum PgType : Oid {
    BoolType = 16,
    ByteaType = 17,
    Int8Type = 20,
    Int2Type = 21,
    Int4Type = 23,
    TextType = 25,
    OidType = 26,
    BpcharType = 1042,
    VarcharType = 1043,
    Float4Type = 700,
    Float8Type = 701,
    DateType = 1082,
    TimeType = 1083,
    TimestampType = 1114,
    TimestampTzType = 1184,
    NumericType = 1700,
};

// The client library's connection under a PostgreSQL connection, for what the driver does not
// offer; null for a connection of another engine or a closed one.
PGconn *PostgreSQLHandle(const TDatabase &database);

// A value of the column type as the server writes it in text (NUL-terminated), in the type the
// program reads it as: numbers, dates and byte arrays as such, texts and exact amounts as text.
QVariant PgTextValue(const char *text, int length, Oid type);

}  // namespace qv
