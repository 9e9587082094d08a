#pragma once

#include "framework/db/TableDef.h"

#include <optional>

namespace qv {

class TDatabase;

inline constexpr const char *DefaultsTableName = "QVDefaults";
inline constexpr const char *LabelsTableName = "QVLabels";
inline constexpr const char *FormatsTableName = "QVFormats";

// The structures of the three label tables. Every attribute counts: changing one rebuilds the
// existing tables at the next start.
TTableDef DefaultsTableDef();
TTableDef LabelsTableDef();
TTableDef FormatsTableDef();

// The definition of the named table (letter case ignored), or nothing for another name. The
// database is not used; the table verification hands it over.
std::optional<TTableDef> GetTableDictionary(TDatabase &database, const QString &tableName);

}  // namespace qv
