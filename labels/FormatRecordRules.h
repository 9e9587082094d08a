#pragma once

#include "framework/core/AppExceptions.h"

#include <QString>

namespace qv {

class TDataSet;
struct TPaperType;

// A format refused before it is stored; what() is the heading of the message the user sees, in
// English: it is translated where it is shown. Once shown, the refusal stops whatever was leaving
// the format as a silent abort, which the program's handler passes over.
class EFormatRefused : public EAbort {
public:
    explicit EFormatRefused(const char *heading) : EAbort(QString::fromLatin1(heading)) {}
};

// The layout of a new format (a QVFormats record being inserted): every field at 0, 0, 120 mm
// wide, left aligned, 8 point "Arial"; the barcode box 80 x 40 mm and the image box 40 x 40 mm at
// 0, 0. Every other column keeps the table's default.
void SetNewFormatDefaults(TDataSet &format);

// Throws EFormatRefused when the paper's or, failing that, the label's width or height is 0.
// Negative sizes mean an open length and pass.
void CheckFormatSizes(const TDataSet &format);

// Which of the paper-size editors the user may change with a paper type chosen.
struct TPaperSizeEditors {
    bool width = true;
    bool height = true;
};

// A standard sheet fixes both of the paper's sizes, a roll or fanfold only its width and the empty
// entry neither. The format is put into edit mode only when a size it holds differs from the
// paper's by more than 0.009 mm.
TPaperSizeEditors ApplyPaperType(TDataSet &format, const TPaperType &paper);
TPaperSizeEditors PaperSizeEditorsFor(const TPaperType &paper);

}  // namespace qv
