/*
 * Lays its contents out in a row. The minimum-size constraint and the Maximum vertical policy keep
 * the strip no taller than its contents need.
 */
#include "framework/widgets/controls/TsToolBarPanel.h"

#include <QHBoxLayout>

namespace qv {

TsToolBarPanel::TsToolBarPanel(QWidget *owner) : QFrame(owner)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

}  // namespace qv
