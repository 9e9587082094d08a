#pragma once

#include <span>

namespace qv {

// A paper a label format can be printed on. Lengths are tenths of a millimetre. The code is the
// printer's paper code: the system's paper sizes 1 to 37, 257 for the mini sheet, and minus the
// width for a roll (height -1) or a fanfold (height 0), whose length is open.
struct TPaperType {
    const char *name;
    int paperCode;
    int width;
    int height;
};

// The papers of the format editor's paper-type list, in its order. The first is the empty entry
// (code 255, no size); a roll and a fanfold of one width share their code.
std::span<const TPaperType> PaperTypes();

}  // namespace qv
