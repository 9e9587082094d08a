#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace qv::test {

// Runs `open`, which shows a dialog of class Dialog modally, and hands the dialog, once it shows,
// to `use`, which must close it. False when no such dialog showed.
template <typename Dialog>
bool WorkModalDialog(const std::function<void()> &open, const std::function<void(Dialog &)> &use)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<Dialog *>(window); dialog && dialog->isVisible()) {
                shown = true;
                use(*dialog);
                return;
            }
        }
    });
    open();
    return shown;
}

}  // namespace qv::test
