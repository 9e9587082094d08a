#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// Whether the file at `path` has exactly `size` bytes and the SHA-256 `sha256` (32 raw bytes),
// hashed through OpenSSL's hardware-accelerated code. The size is checked first, so a short or
// long file is refused without reading it.
bool FileMatchesDigest(const QString &path, qint64 size, const QByteArray &sha256);

}  // namespace qv
