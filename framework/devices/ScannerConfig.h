#pragma once

#include "framework/devices/SerialLine.h"

#include <QString>

#include <optional>

namespace qv {

inline constexpr const char *SerialScannerBackend = "Serial";
inline constexpr const char *KeyboardScannerBackend = "HID";

// One installed scanner: a section of "Scanners.ini" in the data folder, named after the
// scanner's device name.
struct ScannerConfig {
    // "Serial" (a serial or USB-CDC scanner) or "HID" (a keyboard-wedge scanner).
    QString Backend;
    // The serial device, or the /dev/input event device of a keyboard-wedge scanner.
    QString Device;
    // Serial scanners only: the line settings, numbered as the scale's, and the character code
    // that ends a scan (0: a line end, CR or LF).
    SerialLineSettings Line;
    int Terminator = 0;
    // Keyboard-wedge scanners only: the keyboard layout the scanner types with, such as "fr" or
    // "fr(bepo)"; empty: the desktop's.
    QString KeyboardLayout;
};

// The scanner of that device name (letter case ignored); nothing when it is not listed.
std::optional<ScannerConfig> ReadScannerConfig(const QString &deviceName);

}  // namespace qv
