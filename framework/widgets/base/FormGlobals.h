#pragma once

#include "framework/core/GuardedText.h"

#include <QString>

namespace qv {

class TStatusBar;

// The latest window event ("frmMain Created", "frmMain Displayed (Msg: $999)"); bug reports
// carry it. Report threads read it while the main thread writes it.
extern TGuardedText TraceText;
// The heading a status or error text goes out with; the date editors leave their range text here.
extern QString MessageText;
// The answer of the latest WM_SHOWCONFIRM (mrYes or mrNo).
extern int ConfirmAnswer;
extern bool SuperUserMode;
// Pixels per inch of the monitor of the latest base window; ScaleValue reads it.
extern int MonitorPixelsPerInch;

// Set by the main window before any other window is created; empty means no window state is kept.
extern QString FormIniFileName;
extern QString GridIniFileName;

// The main window's status bar and the index of its business-name panel: the user-name panel
// follows it, then the wait panel and the message panel. -1 when there is no such status bar.
extern TStatusBar *MainStatusBar;
extern int CompanyPanelIndex;
inline int MessagePanelIndex()
{
    return CompanyPanelIndex + 2;
}
// BGR colour of the windows' own status bars.
extern int StatusBarColor;
// The progress percent at which pending messages last ran.
extern int LastProgressPercent;

}  // namespace qv
