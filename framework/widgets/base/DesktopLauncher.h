#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qv {

// Starts one of the desktop's launchers (xdg-open, xdg-email) and returns at once: the launcher
// hands its address or mail to the program the desktop has set up for it, which may take its time
// and is never waited for. When the launcher cannot be started, or ends with a failure, `failed`
// runs later on the main thread with the reason in the user's words.
void LaunchDesktopProgram(const QString &launcher, const QStringList &arguments,
                          std::function<void(const QString &reason)> failed);

}  // namespace qv
