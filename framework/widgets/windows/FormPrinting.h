#pragma once

#include <QSize>

class QWidget;

namespace qv {

// The printed size of a window's image on a page, keeping its aspect ratio: a window at least as
// wide (for its height) as the page fills the page width, any other fills the page height.
QSize FitImageToPage(const QSize &image, const QSize &page);

// Asks for a printer and prints the window's image on one page, as large as it fits. Nothing is
// reported: a cancelled dialog or a failure prints nothing.
void PrintFormImage(QWidget &form);

}  // namespace qv
