#pragma once

#include <QByteArray>

class QPainterPath;

namespace qv {

// A number as a PDF writes it: plain decimals to a thousandth, no exponent, no trailing zeros.
void AppendPdfNumber(QByteArray &out, double value);
QByteArray PdfNumber(double value);
// The path's subpaths as PDF path operators ("m", "l", "c", "h"), ready to fill, stroke or clip.
void AppendPdfPath(QByteArray &out, const QPainterPath &path);

}  // namespace qv
