#pragma once

#include <QString>

namespace qv {

class TDataSet;
struct TLabelStock;

// The number of text rows a template lays out, in the order the dialog offers them.
enum class TTemplateRows { TwoRows, ThreeRows, FourRows };
// What takes the right-hand side of the rows, in the order the dialog offers it.
enum class TTemplateInclude { None, Barcode, Image };

// The new format's description: the stock name, the rows and what is included, such as
// "5160=Address Three Rows with Barcode" (translated words).
QString TemplateDescription(const TLabelStock &stock, TTemplateRows rows, TTemplateInclude include);

// Fills the current record of a format table (the QVFormats columns), which is being inserted or
// edited, from the stock: name, description, paper type and size, orientation, label size,
// margins, pitches, columns and rows, and which of the fields 1 to 8 print. The paper is the last
// paper type with the stock's paper code; a roll or fanfold paper takes the label's height as the
// paper's. Only the roll labels "Bow Label" and "Tail Reg." also get a ready layout of their
// fields, barcode and image; every other stock keeps the record's positions, fonts and switches.
// Texts are cut to their columns.
void ApplyLabelTemplate(TDataSet &format, const TLabelStock &stock, TTemplateRows rows,
                        TTemplateInclude include);

}  // namespace qv
