/*
 * Plain, non-interactive text in the house font, with no background of its own.
 */
#include "framework/widgets/controls/TsLabel.h"

#include "framework/widgets/controls/HouseFont.h"

namespace qv {

TsLabel::TsLabel(QWidget *owner) : QLabel(owner)
{
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    SetHouseFont(this);
}

}  // namespace qv
