#include "framework/print/PrinterList.h"

#include <cups/cups.h>

namespace qv {

TPrinterList InstalledPrinters()
{
    TPrinterList list;
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        // An instance ("queue/instance") is the same queue with other options, not a printer.
        if (dests[i].instance)
            continue;
        const QString name = QString::fromUtf8(dests[i].name);
        list.Names.append(name);
        if (dests[i].is_default)
            list.DefaultName = name;
    }
    cupsFreeDests(count, dests);
    return list;
}

}  // namespace qv
