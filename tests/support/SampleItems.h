#pragma once

// Needs quorvel_db.

#include "framework/db/Field.h"
#include "framework/db/MemTable.h"

#include <memory>
#include <tuple>

namespace qv::test {

// Three shop items in a memory table, open on the first: what the screenshots show in a grid.
inline std::unique_ptr<TMemTable> SampleItems()
{
    TTableDef def{"Items", QString(), {}, {}};
    def.Fields = {{"Code", QString(), TFieldKind::Int32, 10, 0, {}, false},
                  {"Name", QString(), TFieldKind::ShortString, 30, 0, {}, false},
                  {"Price", QString(), TFieldKind::Currency, 16, 2, {}, false}};
    auto items = std::make_unique<TMemTable>(def);
    items->open();
    for (const auto &[code, name, price] : {std::tuple{1001, "Granny Smith apples", 2.49},
                                            {1002, "Conference pears", 3.10},
                                            {1003, "Victoria plums", 4.75}}) {
        items->append();
        items->fieldByName("Code").setAsInteger(code);
        items->fieldByName("Name").setAsString(name);
        items->fieldByName("Price").setAsFloat(price);
        items->post();
    }
    items->first();
    return items;
}

}  // namespace qv::test
