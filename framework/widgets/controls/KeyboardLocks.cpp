/*
 * Reads whether Caps, Num and Scroll Lock are on from the X11 server, through XKB's named
 * indicators. A table pairs each indicator name with the member of TKeyboardLocks it fills.
 */
#include "framework/widgets/controls/KeyboardLocks.h"

#include <qguiapplication_platform.h>
#include <QGuiApplication>

// Last: its macros (None, KeyPress...) would clash with Qt's names.
#include <X11/XKBlib.h>

namespace qv {

namespace {

// The indicator names of XKB's keymaps.
struct TIndicator {
    const char *name;
    bool TKeyboardLocks::*lock;
};
constexpr TIndicator Indicators[] = {{"Caps Lock", &TKeyboardLocks::CapsLock},
                                     {"Num Lock", &TKeyboardLocks::NumLock},
                                     {"Scroll Lock", &TKeyboardLocks::ScrollLock}};

}  // namespace

std::optional<TKeyboardLocks> ReadKeyboardLocks()
{
    // Without a running application, or on a platform other than X11, there is no display, and the
    // caller gets no answer rather than all locks off.
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt;
    TKeyboardLocks locks;
    for (const TIndicator &indicator : Indicators) {
        // The last argument True means a name the server does not know yields None instead of a
        // new atom; that lock then stays off.
        const Atom name = XInternAtom(display, indicator.name, True);
        Bool on = False;
        if (name != None &&
            XkbGetNamedIndicator(display, name, nullptr, &on, nullptr, nullptr) == True)
            locks.*indicator.lock = on == True;
    }
    return locks;
}

}  // namespace qv
