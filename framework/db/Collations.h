#pragma once

#include "framework/db/TableDef.h"

#include <QSqlDatabase>
#include <QString>

namespace qv {

// The text collations of keys. Both engines compare with the same ICU rules (English, United
// States; accents, kana type and width ignored; symbols count), so a list sorts the same and a
// unique key rejects the same duplicates on either engine.

// The engine-neutral name of a collation ("qv_case_sensitive", "qv_ignore_case"); empty for None.
QString TextCollationName(TTextCollation collation);

// The SQL function, registered on every SQLite connection, that folds a text as FoldedText does.
inline constexpr const char *TextFoldFunction = "qv_fold";

// A text as texts are compared without case: compatibility decomposition (width goes), lower case
// by ICU, then the combining diacritical marks (U+0300 to U+036F) dropped. PostgreSQL folds with
// the same three steps (TDatabase::containsCondition), so both engines find the same rows.
QString FoldedText(const QString &text);

// Registers the collations and the text fold on an open SQLite connection; they live as long as
// the connection.
bool RegisterSQLiteCollations(const QSqlDatabase &connection, QString &error);

// Creates the collations in an open PostgreSQL database where they are missing.
bool CreatePostgreSQLCollations(const QSqlDatabase &connection, QString &error);

}  // namespace qv
