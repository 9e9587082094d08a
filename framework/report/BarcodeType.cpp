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

namespace {

const std::array<const char *, BarcodeTypeCount> &Identifiers()
{
    static const std::array<const char *, BarcodeTypeCount> identifiers = {
        "bcCode_2_5_interleaved",
        "bcCode_2_5_industrial",
        "bcCode_2_5_matrix",
        "bcCode_ITF_14",
        "bcCode39",
        "bcCode39Extended",
        "bcCode128",
        "bcCode128A",
        "bcCode128B",
        "bcCode128C",
        "bcCode93",
        "bcCode93Extended",
        "bcCodeMSI",
        "bcCodePostNet",
        "bcCodeCodabar",
        "bcCodeEAN8",
        "bcCodeEAN13",
        "bcCodeUPC_A",
        "bcCodeUPC_E0",
        "bcCodeUPC_E1",
        "bcCodeUPC_Supp2",
        "bcCodeUPC_Supp5",
        "bcCodeEAN128",
        "bcCodeEAN128A",
        "bcCodeEAN128B",
        "bcCodeEAN128C",
    };
    return identifiers;
}

}  // namespace

QString BarcodeTypeIdentifier(TBarcodeType type)
{
    return QString::fromLatin1(Identifiers()[static_cast<size_t>(type)]);
}

std::optional<TBarcodeType> BarcodeTypeFromIdentifier(const QString &identifier)
{
    const auto &identifiers = Identifiers();
    for (size_t i = 0; i < identifiers.size(); ++i) {
        if (identifier == QLatin1String(identifiers[i]))
            return static_cast<TBarcodeType>(i);
    }
    return std::nullopt;
}

}  // namespace qv
