/*
 * A group box in the house font that leaves its background unpainted.
 */
#include "framework/widgets/controls/TscxGroupBox.h"

#include "framework/widgets/controls/HouseFont.h"

namespace qv {

TscxGroupBox::TscxGroupBox(QWidget *owner) : QGroupBox(owner)
{
    setAutoFillBackground(false);
    SetHouseFont(this);
}

}  // namespace qv
