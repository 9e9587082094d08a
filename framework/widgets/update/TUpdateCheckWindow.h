#pragma once

#include "framework/update/UpdateHttp.h"

#include <QProgressDialog>

namespace qv {

// While an update check asks the update server (the probe and the control file): a small window
// that says so, with a Cancel that ends the asking at once. It takes the user's input while the
// rest of the program, held by it, takes none, so nothing else starts meanwhile.
class TUpdateCheckWindow {
public:
    TUpdateCheckWindow();
    TUpdateCheckWindow(const TUpdateCheckWindow &) = delete;
    TUpdateCheckWindow &operator=(const TUpdateCheckWindow &) = delete;

    bool cancelled() const { return m_cancel.isCancelled(); }

private:
    UpdateRequestCancel m_cancel;
    QProgressDialog m_window;
};

}  // namespace qv
