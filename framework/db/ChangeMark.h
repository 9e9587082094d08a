#pragma once

#include <QtGlobal>

namespace qv {

// The state of a database as one connection sees it: two equal marks taken at two moments say
// that nothing in the database changed in between.
struct TChangeMark {
    // Moves with every transaction another connection commits.
    qint64 committedElsewhere = 0;
    // Counts the rows this connection changed.
    qint64 changedHere = 0;

    bool operator==(const TChangeMark &) const = default;
};

}  // namespace qv
