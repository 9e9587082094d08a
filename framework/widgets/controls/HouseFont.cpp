/*
 * Sets a control's font to the house point size, keeping the rest of the font it already had.
 */
#include "framework/widgets/controls/HouseFont.h"

#include <QFont>
#include <QWidget>

namespace qv {

void SetHouseFont(QWidget *control)
{
    QFont font = control->font();
    font.setPointSize(HouseFontSize);
    control->setFont(font);
}

}  // namespace qv
