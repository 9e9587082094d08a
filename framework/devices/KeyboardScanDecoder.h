#pragma once

#include <QString>

#include <optional>

namespace qv {

// Turns the key events of a keyboard-wedge scanner into scans. Scanners type as a keyboard with
// the US layout would; Enter ends a scan. Keys without a character (and Caps Lock) are passed
// over.
class KeyboardScanDecoder {
public:
    // One key event of the input device: its key code and value (0 release, 1 press, 2 repeat).
    // The scan when the event ends one that holds characters.
    std::optional<QString> keyEvent(int code, int value);

private:
    QString m_scan;
    bool m_leftShift = false;
    bool m_rightShift = false;
};

}  // namespace qv
