#pragma once

#include "framework/db/TableDef.h"

#include <QString>
#include <QVariant>

namespace qv {

// Conversions between what a caller gives or asks for and a field's program value (the types of
// FitFieldValue). Texts are read and written in the current number and date format. Unlike the
// best fit used when tables are rebuilt, nothing is cut, clamped or dropped: a value the field
// cannot hold throws EDatabaseError naming the field.
QVariant ConvertFieldValue(const QVariant &value, const TFieldDef &field);
// As above; a refusal names the field as the user sees it, by shownName.
QVariant ConvertFieldValue(const QVariant &value, const TFieldDef &field, const QString &shownName);

// The text a field shows for a program value; empty for null.
QString FieldValueText(const QVariant &value);

bool HoldsText(TFieldKind kind);
// The most characters a text field holds; 0 for a field of another kind or of any length.
int TextFieldLength(const TFieldDef &field);
// Characters as the user counts them: a surrogate pair is one.
qsizetype CharacterCount(const QString &text);
// The field for values searched for in it: a text is compared as given, never cut to the size.
TFieldDef SearchDefinition(TFieldDef field);

}  // namespace qv
