#pragma once

#include <QByteArray>

namespace qv {

// True when the bytes are a PNG or JPEG file that ends before its picture does (a copy or a
// download cut short): its chunks or segments run on past the last byte, or the end marker never
// comes. The decoders would paint what they read and leave the rest grey. Bytes of another kind,
// or that do not follow their format's layout at all, are left to the decoders to judge.
bool PictureFileEndsEarly(const QByteArray &bytes);

}  // namespace qv
