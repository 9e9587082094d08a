#pragma once

#include "framework/widgets/controls/TEditStyleController.h"

#include <QObject>
#include <QTimer>

#include <array>

class QWidget;

namespace qv {

// The framework's system module, made once at start-up after DataNexus: the shared look of the
// controls (style controllers painted from StyleControllers, the hint font) and two timers on the
// main thread: the system timer posts WM_CHECKUPDATES to the main window while "Check for Updates"
// is on, and the show timer posts WM_AFTERSHOW once, a second after the main window was first
// shown. The barcode timer runs with the scanner it wakes (BarcodeScanner).
class TDataSystem : public QObject {
    Q_OBJECT
public:
    explicit TDataSystem(QObject *parent = nullptr);

    TEditStyleController DefaultStyle;
    TEditStyleController EditStyle;
    TEditStyleController ChkStyle;
    TEditStyleController dChkStyle;
    TEditStyleController DefStyle;

    QTimer SystemTimer;
    QTimer ShowTimer;

    // A control naming a controller in its "StyleController" property is bound to that one; any
    // other editor of the window to the default style.
    void bindStyles(QWidget *window);
    // Paints every bound control again from StyleControllers (after ApplyEditStyles, say).
    void refreshStyles();
    // The check boxes' text in the label colour (BGR).
    void setCheckBoxTextColor(int color);

    // Runs the system timer every "Check for Updates Interval" minutes: 0 or less switches it off,
    // and an interval longer than the timer can count is held at the longest it can.
    void retimeSystemTimer();

    void systemTimerTimer();
    void showTimerTimer();

private:
    std::array<TEditStyleController *, 5> controllers();
    TEditStyleController *controllerNamed(const QString &name);
};

// The one instance, set by the main block.
extern TDataSystem *DataSystem;

}  // namespace qv
