/*
 * Base of the program's main window. It registers its ribbon and status bar in the globals
 * MainStatusBar and CompanyPanelIndex, which the bottom-panel methods of every window use. After
 * setFormRibbon runs from the constructor, afterCreate opens the barcode scanner and the window's
 * own status bar, and formShow restores the saved place. appMessage turns posted numbers into
 * bottom-panel, scanner, update-notice and recolour work. Scaling changes this window directly and
 * posts WM_SCALEFORM to the others. formClose closes every other window first and writes the
 * settings last.
 */
#include "framework/widgets/windows/TsBaseMainForm.h"

#include "framework/core/MessageBoxes.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/NumberRoutines.h"
#include "framework/core/SettingsSaving.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "framework/devices/ScannerControl.h"
#include "framework/errorreports/ErrorReports.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/controls/TQuickAccessToolbar.h"
#include "framework/widgets/controls/TRibbon.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/services/Skins.h"
#include "framework/widgets/services/TDataSystem.h"

#include <QApplication>
#include <QLayout>
#include <QScreen>
#include <QSpinBox>

#include <algorithm>
#include <exception>

namespace qv {

QString AccessIniFileName;
// Set by setMainFormGridViews from whether a main view was given.
bool MainFormHasGrid = false;

namespace {

// 100 gives 9 points and 200 gives 18; the result is rounded by Round.
int FontSizeAtScale(int scale)
{
    return int(Round(scale * 9 / 100.0));
}

void SetPointSize(QWidget &widget, int pointSize)
{
    QFont font = widget.font();
    font.setPointSize(pointSize);
    widget.setFont(font);
}

QString NamedText(const QString &caption, const QString &value)
{
    // An empty value gives an empty panel rather than the caption alone.
    return value.isEmpty() ? QString() : CaptionedText(caption, value);
}

}  // namespace

TsBaseMainForm::TsBaseMainForm(QWidget *owner) : TsBaseForm(owner) {}

TsBaseMainForm::~TsBaseMainForm()
{
    // The status bar is cleared only when it lies inside this window, since it is destroyed with
    // the window as a child. A bar owned elsewhere stays registered.
    if (MainStatusBar && isAncestorOf(MainStatusBar)) {
        MainStatusBar = nullptr;
        CompanyPanelIndex = -1;
    }
}

void TsBaseMainForm::setFormRibbon(TRibbon *ribbon, TStatusBar *statusBar, int cmpPanelIndex,
                                   QComboBox *skinChooser)
{
    m_ribbon = ribbon;
    MainStatusBar = statusBar;
    m_hasSkinChooser = skinChooser != nullptr;
    if (skinChooser) {
        FillSkinList(*skinChooser);
        ApplySkinFontDelta();
    }
    // Set before processAfterTranslate, which writes the names only when the index is not -1.
    CompanyPanelIndex = cmpPanelIndex;
    if (m_ribbon) {
        ApplyRibbonLook(*m_ribbon, AppSystemSettings.RibbonStyle);
        m_ribbon->setFocusPolicy(Qt::NoFocus);
        m_ribbon->setRibbonScale(AppSystemSettings.FormScale);
        // Quick-access links are loaded only when a file name is set.
        if (!AccessIniFileName.isEmpty())
            m_ribbon->quickAccess()->loadLinks(*this, AccessIniFileName);
    }
    processAfterTranslate();
}

void TsBaseMainForm::setMainFormGridViews(TGridSetup setup)
{
    MainFormHasGrid = setup.mainView != nullptr;
    // The window's own status bar is created only when there is a main grid.
    setup.createStatusBar = MainFormHasGrid;
    setFormGridViews(setup);
}

void TsBaseMainForm::afterCreate()
{
    // The creation work scaled every font once more, the ribbon's absolute ones included.
    if (m_ribbon)
        m_ribbon->setRibbonScale(AppSystemSettings.FormScale);
    // The scanner is opened on every creation. The status bar is made here only when the setup
    // asked for it.
    openScanner();
    if (createsStatusBar())
        createStatusBar();
    if (DataSystem)
        DataSystem->retimeSystemTimer();
}

void TsBaseMainForm::appOPOSScannerDataEvent(const QString &code)
{
    // The procedure receives no code, so the scanned code is dropped when one is set.
    if (m_scannerProc)
        m_scannerProc();
    else
        SendAppMessage(GetActiveWorkForm(), WM_SCANNERDATA, code, QString());
}

void TsBaseMainForm::openScanner()
{
    // The handler captures this window, and the scanner it is given to is a member of the same
    // window.
    m_scanner.OpenScanner([this](const QString &code) { appOPOSScannerDataEvent(code); });
}

void TsBaseMainForm::reopenScanner()
{
    // Closes the current device before opening again.
    m_scanner.CloseScanner();
    openScanner();
}

void TsBaseMainForm::showScannerState()
{
    if (auto *indicator = findChild<QWidget *>(QStringLiteral("btnBarcodeState"))) {
        const ScannerControl *device = m_scanner.ScannerDevice();
        // Hidden when there is no device or the device is not enabled. A window without the
        // indicator is left alone.
        indicator->setVisible(device && device->deviceEnabled());
    }
}

void TsBaseMainForm::checkUpdates()
{
    auto *notice = findChild<QWidget *>(QStringLiteral("barCheckUpdates"));
    if (!notice)
        return;
    // Hidden when no check is set or when the check returns false.
    if (!m_newVersionCheck || !m_newVersionCheck()) {
        notice->hide();
        return;
    }
    // Bold red, in the main status bar's font when there is one.
    QFont font = MainStatusBar ? MainStatusBar->font() : notice->font();
    font.setBold(true);
    notice->setFont(font);
    QPalette palette = notice->palette();
    palette.setColor(QPalette::ButtonText, Qt::red);
    palette.setColor(QPalette::WindowText, Qt::red);
    notice->setPalette(palette);
    notice->show();
}

void TsBaseMainForm::appMessage(TAppMessage &message)
{
    // The base window handles the message first; these numbers add the main window's work.
    TsBaseForm::appMessage(message);
    switch (message.number()) {
        case WM_SCANNERRESET:
            reopenScanner();
            showScannerState();
            break;
        case WM_SCANNERREOPEN:
            reopenScanner();
            break;
        case WM_LOGERROR:
            SendErrorLog(message.errorText(), message.messageText());
            break;
        case WM_BOTTOMPANELCLEAR:
            updateBottomMessagePanel(QString(), 0, false, false);
            break;
        case WM_BOTTOMPANELSHOW:
            // wParam carries the panel colour. This shows the message and holds the window, with
            // no progress bar.
            updateBottomMessagePanel(message.messageText(), int(message.wParam()), false, false);
            break;
        case WM_BOTTOMPANELPROGRESS:
            updateBottomMessagePanel(message.messageText(), int(message.wParam()), true, false);
            break;
        case WM_BOTTOMPANELPROGRESSNOLOCK:
            // Progress bar without holding the window: messageOnly is true.
            updateBottomMessagePanel(message.messageText(), int(message.wParam()), true, true);
            break;
        case WM_BOTTOMPANELPOSITION:
            // wParam is the current record and lParam the record count.
            updateBottomProgressPanel(int(message.wParam()), int(message.lParam()));
            break;
        case WM_BOTTOMPANELTEXT:
            updateBottomMessage(message.messageText());
            break;
        case WM_UPDATENAVIGATOR:
            if (TsBaseForm *work = GetActiveWorkForm())
                work->updateToolBarNavigator();
            break;
        case WM_CHECKUPDATES:
            checkUpdates();
            break;
        case WM_AFTERSHOW:
            afterShowProcedure();
            // Runs formResize after the hook, so the name panels are shared again at the shown
            // size.
            formResize();
            break;
        case WM_RECOLOR:
            recolorMainBars();
            break;
        default:
            break;
    }
}

void TsBaseMainForm::recolorMainBars()
{
    if (m_ribbon)
        ApplyRibbonLook(*m_ribbon, AppSystemSettings.RibbonStyle);
    // Only a status bar inside this window is recoloured.
    if (MainStatusBar && isAncestorOf(MainStatusBar))
        RecolorStatusBar(*MainStatusBar);
}

void TsBaseMainForm::formShow()
{
    // Windows placed at or after ScreenCenter load nothing here. A window with a dialog border
    // loads only its place, not its size.
    if (position() < TFormPosition::ScreenCenter)
        loadFormState(true, !hasDialogBorder());
    if (isMinimized())
        showNormal();
    if (const QScreen *desktop = screen()) {
        const QRect area = desktop->virtualGeometry();
        // A coordinate beyond the virtual desktop's width or height resets to 0. For example, x
        // 5000 on a desktop 3840 wide moves to x 0.
        move(x() > area.width() ? 0 : x(), y() > area.height() ? 0 : y());
    }
    setMinimumSize(ScaleValue(300), ScaleValue(250));
    showScannerState();
    if (DataSystem)
        DataSystem->ShowTimer.start();
    formResize();
    TsBaseForm::formShow();
}

void TsBaseMainForm::formResize()
{
    // The base records the normal geometry; then the name panels are resized to the new width.
    TsBaseForm::formResize();
    shareNamePanels();
}

void TsBaseMainForm::shareNamePanels()
{
    if (CompanyPanelIndex == -1 || !MainStatusBar)
        return;
    TStatusBar &bar = *MainStatusBar;
    const int company = CompanyPanelIndex;
    // "Please wait" and the message show in the names' place, never beside them.
    const int message = MessagePanelIndex();
    // The free width subtracts the layout spacing for every panel except the wait and message
    // pair. It subtracts the panel widths of all panels except the name pair and the wait and
    // message pair.
    int freeWidth = width();
    for (int i = 0; i < bar.panelCount(); ++i) {
        if (i != message && i != message + 1)
            freeWidth -= bar.layout()->spacing();
        if (i != company && i != company + 1 && i != message && i != message + 1)
            freeWidth -= bar.panelWidth(i);
    }
    // The user's name shows whole; the company's takes what is left.
    int userWidth = 0;
    if (bar.panelCount() >= 3) {
        // The user panel gets the larger of 45% and its text width, capped at the free width. With
        // free 1000 and user text 300, the user panel gets 450 and the company 550. With user text
        // 600, they get 600 and 400.
        userWidth = std::min(
            freeWidth, std::max(int(Round(freeWidth * 0.45)), bar.panelTextWidth(company + 1)));
        bar.setPanelWidth(company + 1, userWidth);
    }
    // The company panel takes what is left, never below 0.
    if (bar.panelCount() > 1)
        bar.setPanelWidth(company, std::max(0, freeWidth - userWidth));
}

void TsBaseMainForm::processAfterTranslate()
{
    if (m_ribbon)
        m_ribbon->quickAccess()->showItemCaptions();
    if (!MainStatusBar || CompanyPanelIndex == -1)
        return;
    MainStatusBar->setPanelText(CompanyPanelIndex,
                                NamedText(_("Company Name"), AppSystemSettings.CompanyName));
    MainStatusBar->setPanelText(CompanyPanelIndex + 1,
                                NamedText(_("Username"), AppSystemSettings.Username));
    shareNamePanels();
}

void TsBaseMainForm::formClose(TCloseAction &action)
{
    // Freed here, the window would be gone when the code that waits on the box goes on.
    if (QApplication::activeModalWidget()) {
        // The close is refused now and asked again through RequestMainFormClose.
        action = TCloseAction::caNone;
        RequestMainFormClose();
        return;
    }
    // Cleared before closing the other windows, so only a refusal during this round stops the
    // close.
    CloseRefused = false;
    CloseAllForms();
    if (CloseRefused) {
        action = TCloseAction::caNone;
        return;
    }
    TsBaseForm::formClose(action);
    // If the base refuses, nothing is saved.
    if (action == TCloseAction::caNone)
        return;
    QString error;
    if (m_ribbon && !AccessIniFileName.isEmpty() &&
        !m_ribbon->quickAccess()->saveLinks(AccessIniFileName, error))
        TellSettingsNotSaved(error);
    // Quick-access and system settings are written only once the close goes ahead.
    action = TCloseAction::caFree;
    WriteSystemIni();
}

void TsBaseMainForm::closeEvent(QCloseEvent *event)
{
    // Lives across the whole base close, so its tell() comes after every write made during that
    // close.
    TSettingsSaveBatch settingsFiles;
    TsBaseForm::closeEvent(event);
    settingsFiles.tell();
}

void TsBaseMainForm::setStatusBarScale(int scale)
{
    if (!MainStatusBar)
        return;
    // The height is scaled with the current FormScale setting, and the font is taken from the
    // given scale.
    MainStatusBar->setFixedHeight(ScaleValue(23));
    SetPointSize(*MainStatusBar, FontSizeAtScale(scale));
}

void TsBaseMainForm::updateMainFormScale(QSpinBox &barFormScale, QWidget *wc1, QWidget *wc2,
                                         QWidget *wc3)
{
    const int current = AppSystemSettings.FormScale;
    const int scale = barFormScale.value();
    // Does nothing before the window is loaded or when the scale is unchanged.
    if (!isLoaded() || scale == current)
        return;
    if (scale < MinFormScale || scale > MaxFormScale) {
        ShowInfoBox(
            RangeErrorText(_("Form Scale"), true, true, MinFormScale, MaxFormScale, QString()),
            QString(), false);
        barFormScale.setValue(current);
        return;
    }
    // This is message-only, so m_lockKey becomes MessageOnly. Clearing later releases the window
    // without seeking a record.
    updateBottomMessageOnlyPanel(_("Scaling Main Form"));
    std::exception_ptr failure;
    setUpdatesEnabled(false);
    // Any exception is held so that repaints are enabled again and the panel is cleared before it
    // is rethrown.
    try {
        applyFormScale(scale, current, {wc1, wc2, wc3});
    } catch (...) {
        failure = std::current_exception();
    }
    setUpdatesEnabled(true);
    // Clearing the panel finds the record again, which can fail too: never from a scope guard.
    updateBottomMessagePanel(QString(), 0, false, false);
    if (failure)
        std::rethrow_exception(failure);
}

void TsBaseMainForm::applyFormScale(int scale, int current,
                                    std::initializer_list<QWidget *> controls)
{
    QFont menuFont = QApplication::font("QMenu");
    menuFont.setPointSize(FontSizeAtScale(scale));
    // The menu font follows the new scale at 9 points per 100.
    QApplication::setFont(menuFont, "QMenu");
    for (QWidget *control : controls) {
        if (!control)
            continue;
        // Each non-null control is scaled from the current scale to the new one.
        ScaleWidgets(control, scale, current);
        control->update();
    }
    for (TsBaseForm *form : ScreenForms()) {
        if (form != this)
            PostAppMessage(form, WM_SCALEFORM, scale, current);
    }
    // ScaleValue reads the setting, so the status bar is sized at the new scale.
    AppSystemSettings.FormScale = scale;
    if (m_ribbon) {
        m_ribbon->setRibbonScale(scale);
        // The skin font delta is reapplied only when a skin chooser was given.
        if (m_hasSkinChooser)
            ApplySkinFontDelta();
        ApplyRibbonLook(*m_ribbon, AppSystemSettings.RibbonStyle);
    }
    setStatusBarScale(scale);
    if (TDataSet *main = gridTable(0); main && main->active())
        main->refresh();
    processAfterFormScale();
    updateToolBarNavigator();
}

}  // namespace qv
