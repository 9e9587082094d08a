#include "framework/widgets/TsBaseForm.h"

#include "framework/widgets/UserGuide.h"

#include <QApplication>

namespace qv {

void TsBaseForm::showHelp()
{
    QWidget *focus = QApplication::focusWidget();
    const int context = HelpContextOf(focus && focus->window() == this ? focus : this);
    if (context != 0)
        ShowHelpContext(context);
}

}  // namespace qv
