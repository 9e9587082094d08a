/*
 * A tool bar fixed at construction to the text-under-icon button style.
 */
#include "framework/widgets/controls/TsToolBar.h"

namespace qv {

TsToolBar::TsToolBar(QWidget *owner) : QToolBar(owner)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

}  // namespace qv
