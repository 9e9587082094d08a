#pragma once

#include <QString>

#include <memory>
#include <optional>

struct xkb_keymap;
struct xkb_state;

namespace qv {

// Turns the key events of a keyboard-wedge scanner into scans. A scanner types as a keyboard of
// the layout it was set up for would, so its keys are read with that layout (modifiers, AltGr
// and Caps Lock included); Enter ends a scan. Keys without a character are passed over.
class KeyboardScanDecoder {
public:
    // The layout as the system's keyboard tables name it: "fr", or with a variant in
    // parentheses, "fr(bepo)". Empty: the layout of the desktop (XKB_DEFAULT_LAYOUT and
    // XKB_DEFAULT_VARIANT, else the system keyboard setting of /etc/default/keyboard, else US).
    explicit KeyboardScanDecoder(const QString &layout = QString());
    ~KeyboardScanDecoder();
    KeyboardScanDecoder(KeyboardScanDecoder &&) noexcept;
    KeyboardScanDecoder &operator=(KeyboardScanDecoder &&) noexcept;

    // False when the system has no such layout; such a decoder reads nothing.
    bool layoutKnown() const { return m_keymap != nullptr; }
    // Forgets the scan begun and the modifiers held, as for a device just taken.
    void reset();

    // One key event of the input device: its key code and value (0 release, 1 press, 2 repeat).
    // The scan when the event ends one that holds characters.
    std::optional<QString> keyEvent(int code, int value);

private:
    struct KeymapDeleter {
        void operator()(xkb_keymap *keymap) const;
    };
    struct StateDeleter {
        void operator()(xkb_state *state) const;
    };

    std::unique_ptr<xkb_keymap, KeymapDeleter> m_keymap;
    std::unique_ptr<xkb_state, StateDeleter> m_state;
    QString m_scan;
};

}  // namespace qv
