#pragma once

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>

namespace qv::test {

// The first page of the PDF as a printer of that resolution would print it: a PNG file in the
// folder; empty when the PDF cannot be written there.
inline QString RenderedPdfPage(const QByteArray &pdf, const QTemporaryDir &folder, int dpi)
{
    QFile file(folder.filePath(QStringLiteral("page.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {};
    file.close();
    const QString root = folder.filePath(QStringLiteral("page"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                    QStringLiteral("-singlefile"), file.fileName(), root});
    pdftoppm.waitForFinished();
    return root + QStringLiteral(".png");
}

// Where the dark pixels of a page drawn at that resolution lie, in millimetres from its top left
// corner; empty for a blank page.
inline QRectF DarkArea(const QImage &image, int dpi)
{
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x + 1);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    if (right < 0)
        return {};
    const double mm = 25.4 / dpi;
    return QRectF(QPointF(left * mm, top * mm), QPointF(right * mm, bottom * mm));
}

}  // namespace qv::test
