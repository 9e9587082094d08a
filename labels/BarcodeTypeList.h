#pragma once

#include <QString>

#include <vector>

namespace qv {

// A format's barcode type that lets each item's code choose (see BarcodeTypeForCode).
inline constexpr int AutomaticBarcodeType = -1;

struct TBarcodeTypeListItem {
    int value;
    QString name;
};

// The entries of the format editor's barcode-type list: the automatic type without a name, then
// every type the engine prints (0 to 25), by name. The designer may leave any of them in a format.
std::vector<TBarcodeTypeListItem> BarcodeTypeListItems();

}  // namespace qv
