/*
 * Holds the program-wide window state, starting at 96 pixels per inch, with no main status bar and
 * panel index -1.
 */
#include "framework/widgets/base/FormGlobals.h"

namespace qv {

TGuardedText TraceText;
QString MessageText;
int ConfirmAnswer = 0;
bool SuperUserMode = false;
int MonitorPixelsPerInch = 96;
QString FormIniFileName;
QString GridIniFileName;
TStatusBar *MainStatusBar = nullptr;
int CompanyPanelIndex = -1;
int StatusBarColor = static_cast<int>(0xFF00000Fu);
int LastProgressPercent = 0;

}  // namespace qv
