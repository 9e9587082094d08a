#pragma once

#include <QString>

class QPrinter;

namespace qv {

// Makes the printer print on the installed printer whose name matches, letter case ignored, or
// on the system's default printer when none does; its paper, orientation and colour mode are
// then the printer's own defaults.
void SelectPrinter(QPrinter &printer, const QString &name);

// SelectPrinter, then the format's paper: a value below 0 leaves the printer's own. Width and
// length are tenths of a millimetre and, when either is given, make a custom size matched
// exactly (a missing one keeps the printer's); otherwise code is a Windows paper-size number.
// Orientation 0 is portrait, 1 landscape.
void SetPrinterPaper(QPrinter &printer, const QString &name, int orientation, int code, int width,
                     int length);

}  // namespace qv
