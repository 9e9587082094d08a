#pragma once

#include "framework/db/Table.h"

namespace qv {

// A table of its own in a private in-memory database, made from a definition: temporary records
// that disappear with the component.
class TMemTable : public TTable {
    Q_OBJECT
public:
    // Throws EDatabaseError when the table cannot be made.
    explicit TMemTable(const TTableDef &definition, QObject *parent = nullptr);
};

}  // namespace qv
