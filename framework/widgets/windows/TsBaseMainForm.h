#pragma once

#include "framework/devices/BarcodeScanner.h"
#include "framework/widgets/windows/TsBaseForm.h"

#include <functional>
#include <initializer_list>

class QComboBox;
class QSpinBox;

namespace qv {

class TRibbon;

// The user's Quick Access Toolbar items, one object name a line; set by the main window. Empty
// keeps no toolbar items.
extern QString AccessIniFileName;
// Whether the main window shows a grid of its own.
extern bool MainFormHasGrid;

// Replaces WM_SCANNERDATA when set: the main window handles scans itself.
using TScannerProc = std::function<void()>;

// The base of the main window: the ribbon with its Quick Access Toolbar, the main status bar with
// the business-name, user-name, wait and message panels, the barcode scanner whose codes go to
// the active work window, the form scale applied to the whole program while it runs, the update
// notice, and closing that closes every other window first and writes the system settings.
//
// Looked up by name on the descendant: "btnBarcodeState" (shown while a scanner is open) and
// "barCheckUpdates" (the update notice).
class TsBaseMainForm : public TsBaseForm {
    Q_OBJECT
public:
    explicit TsBaseMainForm(QWidget *owner = nullptr);
    ~TsBaseMainForm() override;

    // From the descendant's constructor, after its window definition was read. The panel at
    // cmpPanelIndex shows the business name, the next one the user name, then the wait and the
    // message panels; -1 when the status bar has none of them. A skin chooser is filled with the
    // skins, and the ribbon's tab captions then follow the form scale.
    void setFormRibbon(TRibbon *ribbon, TStatusBar *statusBar, int cmpPanelIndex,
                       QComboBox *skinChooser = nullptr);
    // From ProcessBeforeCreate: a main window with a grid gets the window's own status bar too.
    void setMainFormGridViews(TGridSetup setup);
    void setScannerProc(TScannerProc procedure) { m_scannerProc = std::move(procedure); }
    // Whether a newer version is published; asked at every WM_CHECKUPDATES. Without it the
    // update notice stays hidden.
    void setNewVersionCheck(std::function<bool()> check) { m_newVersionCheck = std::move(check); }

    // Applies the scale in the editor when it differs from "Form Scale": fonts, icons and
    // ScaleValue sizes of this window, the given controls and every other window follow, and
    // layouts do the rest. A scale outside 50..300 is refused with a message and the editor shows
    // the current scale again.
    void updateMainFormScale(QSpinBox &barFormScale, QWidget *wc1 = nullptr, QWidget *wc2 = nullptr,
                             QWidget *wc3 = nullptr);

    BarcodeScanner &scanner() { return m_scanner; }
    // The scanner's data event: the scanner procedure when one is set, else WM_SCANNERDATA with
    // the code to the active work window.
    void appOPOSScannerDataEvent(const QString &code);

protected:
    // Hooks for the descendant; empty here.
    virtual void processAfterFormScale() {}
    // Once, about a second after the first show.
    virtual void afterShowProcedure() {}

    void afterCreate() override;
    void formShow() override;
    void formClose(TCloseAction &action) override;
    // Its close, with the descendant's, writes every settings file: those that could not be
    // saved are told in one box at its end.
    void closeEvent(QCloseEvent *event) override;
    // Shares the status bar's free width between the business and user panels.
    void formResize() override;
    // Writes the business and user names into their panels.
    void processAfterTranslate() override;
    // The status bar's company and user panels share the room the other panels leave.
    void shareNamePanels();
    void appMessage(TAppMessage &message) override;

private:
    void openScanner();
    void reopenScanner();
    void showScannerState();
    void checkUpdates();
    void setStatusBarScale(int scale);
    // Scales the menus, the given controls, this window's bars and every other window.
    void applyFormScale(int scale, int current, std::initializer_list<QWidget *> controls);

    // The main bars in the current skin and ribbon style.
    void recolorMainBars();

    TRibbon *m_ribbon = nullptr;
    bool m_hasSkinChooser = false;
    BarcodeScanner m_scanner;
    TScannerProc m_scannerProc;
    std::function<bool()> m_newVersionCheck;
};

}  // namespace qv
