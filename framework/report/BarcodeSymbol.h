#pragma once

#include <QRectF>
#include <QString>

#include <vector>

#include "framework/report/BarcodeType.h"

namespace qv {

// One encoded code, laid out along its length from left to right. Lengths are in modules (the
// narrowest bar); heights are parts of the height the bars take (0 top, 1 bottom).
struct TBarcodeSymbol {
    enum class TextAnchor { Centre, Left, Right };
    struct Text {
        QString text;
        double x = 0;  // where the text is anchored, in modules
        TextAnchor anchor = TextAnchor::Centre;
    };

    double length = 0;  // quiet zones that the type keeps for its texts included
    std::vector<QRectF> bars;
    std::vector<Text> texts;  // the human-readable text, when asked for
};

// Encodes the text as a code of the type. The checksum switch adds the optional check character
// of the types that have one (2 of 5, Code 39, MSI, Codabar); types whose check digit is part of
// the code (EAN, UPC, ITF-14) always print it and verify it when the text carries it. Throws
// EReportError when the type cannot encode the text: a text is never changed into another code.
TBarcodeSymbol EncodeBarcode(TBarcodeType type, const QString &text, bool checksum, bool withText);

}  // namespace qv
