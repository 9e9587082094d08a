/*
 * Opens help for the focused control when it lies in this window, else for the window itself; a
 * help context of 0 opens nothing.
 */
#include "framework/widgets/windows/TsBaseForm.h"

#include "framework/widgets/language/THelpBrowser.h"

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
