#pragma once

#include <QStringList>

namespace qv {

// Where the system names the serial and input devices plugged in, by a name that stays the same
// from one start to the next.
inline const QStringList ScannerDeviceFolders = {QStringLiteral("/dev/serial/by-id"),
                                                 QStringLiteral("/dev/input/by-id")};

// The scanner names to choose from: each scanner of "Scanners.ini", in file order, then the path
// of each device present in deviceFolders that no scanner there uses yet. Such a device opens
// once "Scanners.ini" has an entry for it; the open tells the user so.
QStringList ScannerChoices(const QStringList &deviceFolders = ScannerDeviceFolders);

}  // namespace qv
