#include "framework/report/BarcodeType.h"

#include <array>

namespace qv {

std::optional<TBarcodeType> BarcodeTypeFromOrdinal(int ordinal)
{
    if (ordinal < 0 || ordinal >= BarcodeTypeCount)
        return std::nullopt;
    return static_cast<TBarcodeType>(ordinal);
}

QString BarcodeTypeName(TBarcodeType type)
{
    static const std::array<const char *, BarcodeTypeCount> names = {
        "2_5_interleaved",
        "2_5_industrial",
        "2_5_matrix",
        "ITF_14",
        "Code39",
        "Code39 Extended",
        "Code128",
        "Code128A",
        "Code128B",
        "Code128C",
        "Code93",
        "Code93 Extended",
        "MSI",
        "PostNet",
        "Codebar",
        "EAN8",
        "EAN13",
        "UPC_A",
        "UPC_E0",
        "UPC_E1",
        "UPC Supp2",
        "UPC Supp5",
        "EAN128",
        "EAN128A",
        "EAN128B",
        "EAN128C",
    };
    return QString::fromLatin1(names[static_cast<size_t>(type)]);
}

}  // namespace qv
