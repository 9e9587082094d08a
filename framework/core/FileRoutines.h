#pragma once

#include <QString>

namespace qv {

// True when the file exists and holds no bytes.
bool FileIsEmpty(const QString &path);

// Makes a stored grid layout open ungrouped and unsorted the next time it is restored. A missing
// or unwritable file is left alone without a word: the grid then simply keeps its layout.
void ResetGridLayoutFile(const QString &path);

}  // namespace qv
