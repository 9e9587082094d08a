#pragma once

#include <optional>

namespace qv {

// The lock keys that are on.
struct TKeyboardLocks {
    bool CapsLock = false;
    bool NumLock = false;
    bool ScrollLock = false;

    bool operator==(const TKeyboardLocks &other) const = default;
};

// The lock keys as the window system holds them; nothing where it does not tell (any platform but
// X11).
std::optional<TKeyboardLocks> ReadKeyboardLocks();

}  // namespace qv
