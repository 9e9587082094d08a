#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace qv {

// The image as a GIF file of at most 256 colours (fewer colours are kept exactly, more are
// reduced with dithering). Empty, with the reason in error, when it cannot be made.
QByteArray GifImageData(const QImage &image, QString &error);

}  // namespace qv
