/*
 * A push button that takes the house font when created.
 */
#include "framework/widgets/controls/TscxButton.h"

#include "framework/widgets/controls/HouseFont.h"

namespace qv {

TscxButton::TscxButton(QWidget *owner) : QPushButton(owner)
{
    SetHouseFont(this);
}

}  // namespace qv
