/*
 * Declares the push button whose constructor applies the house font.
 */
#pragma once

#include <QPushButton>

namespace qv {

class TscxButton : public QPushButton {
    Q_OBJECT
public:
    explicit TscxButton(QWidget *owner = nullptr);
};

}  // namespace qv
