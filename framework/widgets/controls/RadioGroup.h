#pragma once

#include <initializer_list>

class QAbstractButton;
class QButtonGroup;
class QWidget;

namespace qv {

// A radio group whose buttons stand for 0, 1, 2, ... in the order given, owned by `owner`.
QButtonGroup *RadioGroup(QWidget *owner, std::initializer_list<QAbstractButton *> buttons);

}  // namespace qv
