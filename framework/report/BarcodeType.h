#pragma once

#include <QString>

#include <optional>

namespace qv {

// The barcode types in the order of their stored ordinals (0 to 25).
enum class TBarcodeType {
    Code_2_5_Interleaved,
    Code_2_5_Industrial,
    Code_2_5_Matrix,
    ITF14,
    Code39,
    Code39Extended,
    Code128,
    Code128A,
    Code128B,
    Code128C,
    Code93,
    Code93Extended,
    MSI,
    PostNet,
    Codabar,
    EAN8,
    EAN13,
    UPC_A,
    UPC_E0,
    UPC_E1,
    UPC_Supp2,
    UPC_Supp5,
    EAN128,
    EAN128A,
    EAN128B,
    EAN128C,
};

inline constexpr int BarcodeTypeCount = 26;

// Nothing for an ordinal outside 0 to 25.
std::optional<TBarcodeType> BarcodeTypeFromOrdinal(int ordinal);
// The name the format editor lists the type by ("2_5_interleaved", "Code39", "EAN13", ...).
QString BarcodeTypeName(TBarcodeType type);
// The identifier a saved report names the type by ("bcCode_2_5_interleaved", "bcCode39",
// "bcCodeEAN128C", ...), and back; nothing for an identifier that names no type (compared exactly).
QString BarcodeTypeIdentifier(TBarcodeType type);
std::optional<TBarcodeType> BarcodeTypeFromIdentifier(const QString &identifier);

}  // namespace qv
