/*
 * Declares the group box whose constructor sets its font and background.
 */
#pragma once

#include <QGroupBox>

namespace qv {

class TscxGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TscxGroupBox(QWidget *owner = nullptr);
};

}  // namespace qv
