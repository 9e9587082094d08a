#pragma once

#include "framework/db/TableDef.h"

#include <QByteArray>

#include <optional>

namespace qv {

// The stored form of a table definition. Defaults keep their type, so a definition read back
// compares equal to the one written.
QByteArray TableDefToJson(const TTableDef &definition);
// Nothing when the text is not a definition this program wrote.
std::optional<TTableDef> TableDefFromJson(const QByteArray &json);

}  // namespace qv
