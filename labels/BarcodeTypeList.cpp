/*
 * Builds the list with the automatic entry (-1, no name) first, then one entry per ordinal below
 * BarcodeTypeCount, named after its type.
 */
#include "labels/BarcodeTypeList.h"

#include "framework/report/BarcodeType.h"

namespace qv {

std::vector<TBarcodeTypeListItem> BarcodeTypeListItems()
{
    std::vector<TBarcodeTypeListItem> items = {{AutomaticBarcodeType, QString()}};
    for (int ordinal = 0; ordinal < BarcodeTypeCount; ++ordinal)
        items.push_back({ordinal, BarcodeTypeName(*BarcodeTypeFromOrdinal(ordinal))});
    return items;
}

}  // namespace qv
