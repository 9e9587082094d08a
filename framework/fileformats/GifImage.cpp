#include "framework/fileformats/GifImage.h"

#include "framework/core/Translation.h"

#include <gif_lib.h>

#include <cstring>
#include <memory>

namespace qv {

namespace {

int AppendToByteArray(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

QString GifErrorText(int code)
{
    const char *text = GifErrorString(code);
    return text ? QString::fromUtf8(text) : _("GIF error %1").arg(code);
}

struct TColorMapDeleter {
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

}  // namespace

QByteArray GifImageData(const QImage &image, QString &error)
{
    if (image.isNull() || image.width() > 0xFFFF || image.height() > 0xFFFF) {
        error = _("A GIF picture is from 1 to 65535 dots wide and high.");
        return {};
    }
    // From opaque colours Qt keeps a palette of up to 256 colours exact; from premultiplied ones
    // it always falls back to a fixed palette, which speckles white paper.
    const QImage indexed = image.convertToFormat(QImage::Format_RGB32)
                               .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    const QList<QRgb> colors = indexed.colorTable();
    // A GIF colour map has a power of two entries, at least two.
    const int bits = std::max(1, GifBitSize(int(colors.size())));
    std::unique_ptr<ColorMapObject, TColorMapDeleter> map(GifMakeMapObject(1 << bits, nullptr));
    if (!map) {
        error = _("The GIF colour map cannot be made.");
        return {};
    }
    std::memset(map->Colors, 0, sizeof(GifColorType) * size_t(map->ColorCount));
    for (int i = 0; i < int(colors.size()); ++i)
        map->Colors[i] = {GifByteType(qRed(colors[i])), GifByteType(qGreen(colors[i])),
                          GifByteType(qBlue(colors[i]))};

    QByteArray bytes;
    int code = 0;
    GifFileType *gif = EGifOpen(&bytes, AppendToByteArray, &code);
    if (!gif) {
        error = GifErrorText(code);
        return {};
    }
    bool written =
        EGifPutScreenDesc(gif, indexed.width(), indexed.height(), bits, 0, map.get()) == GIF_OK &&
        EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    for (int y = 0; written && y < indexed.height(); ++y)
        written = EGifPutLine(gif, const_cast<GifPixelType *>(indexed.constScanLine(y)),
                              indexed.width()) == GIF_OK;
    const int putError = gif->Error;
    // Closing frees the writer whatever happened before.
    const bool closed = EGifCloseFile(gif, &code) == GIF_OK;
    if (!written || !closed) {
        error = GifErrorText(written ? code : putError);
        return {};
    }
    return bytes;
}

}  // namespace qv
