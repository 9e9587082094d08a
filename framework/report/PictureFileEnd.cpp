#include "framework/report/PictureFileEnd.h"

namespace qv {

namespace {

const QByteArray PngSignature("\x89PNG\r\n\x1a\n", 8);
const QByteArray JpegStart("\xFF\xD8", 2);

quint32 BigEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | uchar(bytes[at + i]);
    return value;
}

// Chunks of a length, a type, the data and a check sum, up to the chunk IEND.
bool PngEndsEarly(const QByteArray &bytes)
{
    qsizetype at = PngSignature.size();
    while (at + 12 <= bytes.size()) {
        if (QByteArrayView(bytes).sliced(at + 4, 4) == "IEND")
            return false;
        at += 12 + qsizetype(BigEndian(bytes, at, 4));
    }
    return true;
}

bool IsRestart(uchar marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

// Segments of a marker and a length, each scan followed by its coded data, up to the marker EOI.
bool JpegEndsEarly(const QByteArray &bytes)
{
    const qsizetype size = bytes.size();
    const auto byte = [&bytes](qsizetype at) { return uchar(bytes[at]); };
    qsizetype at = JpegStart.size();
    for (;;) {
        if (at < size && byte(at) != 0xFF)
            return false;
        // A marker may be preceded by fill bytes of 0xFF.
        while (at < size && byte(at) == 0xFF) ++at;
        if (at >= size)
            return true;
        const uchar marker = byte(at++);
        if (marker == 0xD9)
            return false;
        if (marker == 0x01 || IsRestart(marker))
            continue;
        if (at + 2 > size)
            return true;
        const qsizetype length = qsizetype(BigEndian(bytes, at, 2));
        if (length < 2)
            return false;
        at += length;
        if (at > size)
            return true;
        if (marker != 0xDA)
            continue;
        // Coded data: 0xFF 0x00 stands for the data byte 0xFF, and restarts stay in the scan.
        for (;; ++at) {
            if (at + 1 >= size)
                return true;
            if (byte(at) == 0xFF && byte(at + 1) != 0x00 && !IsRestart(byte(at + 1)))
                break;
        }
    }
}

}  // namespace

bool PictureFileEndsEarly(const QByteArray &bytes)
{
    if (bytes.startsWith(PngSignature))
        return PngEndsEarly(bytes);
    if (bytes.startsWith(JpegStart))
        return JpegEndsEarly(bytes);
    return false;
}

}  // namespace qv
