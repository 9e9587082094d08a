#pragma once

#include "framework/widgets/TEditStyleController.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

class QWidget;

namespace qv {

// The framework's system module, made once at start-up after DataNexus: the shared look of the
// controls (style controllers painted from StyleControllers, the hint font) and three timers on the
// main thread: the system timer posts WM_CHECKUPDATES to the main window while "Check for Updates"
// is on, the barcode timer enables the scanner again after a code was read, and the show timer
// posts WM_AFTERSHOW once, a second after the main window was first shown.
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
    QTimer BarcodeTimer;
    QTimer ShowTimer;

    // A control naming a controller in its "StyleController" property is bound to that one; any
    // other editor of the window to the default style.
    void bindStyles(QWidget *window);
    // Paints every bound control again from StyleControllers (after ApplyEditStyles, say).
    void refreshStyles();
    // The check boxes' text in the label colour (BGR).
    void setCheckBoxTextColor(int color);
    // What the barcode timer does while the scanner is open: the scanner registers it when it
    // starts the timer.
    void setScannerReenable(std::function<void()> reenable)
    {
        m_scannerReenable = std::move(reenable);
    }

    void systemTimerTimer();
    void barcodeTimerTimer();
    void showTimerTimer();

private:
    std::array<TEditStyleController *, 5> controllers();
    TEditStyleController *controllerNamed(const QString &name);

    std::function<void()> m_scannerReenable;
};

// The one instance, set by the main block.
extern TDataSystem *DataSystem;

}  // namespace qv
