#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QWidget;

namespace qv {

// A window's frame as its definition gives it in the "BorderStyle" property ("bsDialog", ...);
// sizeable when it gives none.
enum class TFormBorderStyle { None, Single, Sizeable, Dialog, ToolWindow, SizeToolWin };
// Where a window first appears, from the "Position" property ("poScreenCenter", ...); the order
// matters: the windows placed before ScreenCenter keep their position and size between runs.
enum class TFormPosition {
    Designed,
    Default,
    DefaultPosOnly,
    DefaultSizeOnly,
    ScreenCenter,
    DesktopCenter,
    MainFormCenter,
    OwnerFormCenter
};

TFormBorderStyle FormBorderStyle(const QWidget *form);
TFormPosition FormPosition(const QWidget *form);
// Dialog and tool-window frames: such windows stay on top and never remember their size.
bool HasDialogBorder(TFormBorderStyle style);

// Every window of the program is a top-level window ("Application Type" 0): the first window is a
// normal one; later ones with a dialog or tool-window frame stay on top, and later sizeable ones
// show as soon as they are created.
struct TFormStyle {
    bool stayOnTop = false;
    bool showAtOnce = false;
};
TFormStyle ChooseFormStyle(bool firstWindow, bool dialogBorder);

// Where a window whose frame is `frame` may stand: moved the least that keeps it whole within the
// screen its top-left corner lies on, or the screen nearest to that corner (a screen it was on may
// be gone); a frame larger than the screen keeps to its top-left corner.
QPoint VisiblePosition(const QRect &frame, const QList<QRect> &screens);
// The same on the available areas of the screens now attached.
QPoint VisiblePosition(const QRect &frame);
// A shown window no larger than the available area of its screen and moved onto it where it
// stands partly off it; a window cannot be made smaller than its layout allows.
void KeepOnScreen(QWidget &window);

}  // namespace qv
