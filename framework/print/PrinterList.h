#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// The print queues the scheduler offers, in its order, and the one it prints to when none is
// named (empty when it has no default).
struct TPrinterList {
    QStringList Names;
    QString DefaultName;
};

// Asked of the scheduler each time, so a queue added since the last call is in the list. A
// scheduler that cannot be reached gives an empty list.
TPrinterList InstalledPrinters();

}  // namespace qv
