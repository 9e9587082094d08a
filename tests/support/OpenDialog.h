#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>

namespace qv::test {

// Runs `open`, which shows a modal dialog of class Dialog, and hands the dialog to `use` once it
// is open; `use` closes it.
template <typename Dialog>
void WithOpenDialog(const std::function<void()> &open,
                    const std::type_identity_t<std::function<void(Dialog &)>> &use)
{
    QTimer::singleShot(0, [&use] {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<Dialog *>(window); dialog && dialog->isVisible()) {
                use(*dialog);
                return;
            }
        }
        ADD_FAILURE() << "the dialog did not open";
    });
    open();
}

// A control of a window by its name; a missing one fails the test.
template <typename Widget>
Widget *NamedChild(QWidget &window, const char *name)
{
    auto *widget = window.findChild<Widget *>(QLatin1String(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

}  // namespace qv::test
