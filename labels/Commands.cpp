/*
 * Tags each button with its command and connects its click, so run gets the Tag read from the
 * button at the moment of the click.
 */
#include "labels/Commands.h"

#include "framework/widgets/base/Tag.h"

#include <QAbstractButton>

namespace qv {

void ConnectCommandButtons(QObject *receiver, std::initializer_list<TCommandButton> buttons,
                           const std::function<void(int)> &run)
{
    for (const auto &[button, command] : buttons) {
        SetTag(button, command);
        QObject::connect(button, &QAbstractButton::clicked, receiver,
                         [run, button] { run(TagOf(button)); });
    }
}

}  // namespace qv
