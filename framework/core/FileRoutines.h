#pragma once

#include <QByteArray>
#include <QString>

namespace qv {

// A name made safe to be a file's name anywhere: letters (accented ones too, composed), digits,
// blanks and ".-_()" kept, anything else made "_", no blanks or dots at either end, at most 100
// characters. fallback when nothing is left.
QString SafeFileName(const QString &name, const QString &fallback);

// True when the file exists and holds no bytes.
bool FileIsEmpty(const QString &path);

// A stored grid layout's text made to open ungrouped and unsorted; every other byte is kept.
QByteArray ResetGridLayoutText(const QByteArray &layout);
// The same on a stored file, which is replaced atomically. A missing or unwritable file is left
// alone without a word: the grid then simply keeps its layout.
void ResetGridLayoutFile(const QString &path);

}  // namespace qv
