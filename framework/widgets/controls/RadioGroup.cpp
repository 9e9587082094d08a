/*
 * Builds a button group owned by the given widget, numbering its buttons 0, 1, 2, ... in the order
 * of the list.
 */
#include "framework/widgets/controls/RadioGroup.h"

#include <QButtonGroup>
#include <QWidget>

namespace qv {

QButtonGroup *RadioGroup(QWidget *owner, std::initializer_list<QAbstractButton *> buttons)
{
    auto *group = new QButtonGroup(owner);
    int value = 0;
    for (QAbstractButton *button : buttons) group->addButton(button, value++);
    return group;
}

}  // namespace qv
