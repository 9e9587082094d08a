#pragma once

#include <span>

namespace qv {

// A sheet, roll or envelope of a label maker. Lengths are tenths of a millimetre.
struct TLabelStock {
    const char *name;      // the stock number and its use joined by "=", e.g. "5160=Address"
    const char *category;  // the use: the part of the name after its first "="
    int paperCode;         // the paper type it is printed on (see PaperTypes)
    int labelWidth;
    int labelHeight;
    int leftMargin;
    int topMargin;
    int horizontalPitch;  // from one label to the next
    int verticalPitch;
    int columns;
    int rows;
};

// Every stock the Template command offers, in the order of its list. The table is generated at
// build time from resources/data/label-stocks.csv.
std::span<const TLabelStock> LabelStocks();

}  // namespace qv
