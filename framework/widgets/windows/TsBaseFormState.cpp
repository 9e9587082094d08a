// Window state, status bars and the window lock of the base window.

#include "framework/widgets/windows/TsBaseForm.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/AppLifecycle.h"
#include "framework/core/IniFile.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/SettingsSaving.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "framework/db/MemTable.h"
#include "framework/report/TextMeasure.h"
#include "framework/widgets/base/ColorConvert.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/grid/TGridView.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QScreen>

#include <algorithm>

namespace qv {

namespace {

// Key names under the window's own section of the form settings file. That section is built by
// stateSection.
const QString Top = QStringLiteral("Top");
const QString Left = QStringLiteral("Left");
const QString Width = QStringLiteral("Width");
const QString Height = QStringLiteral("Height");
const QString WindowStateKey = QStringLiteral("WindowState");

// Minimized wins over maximized when both flags are set, so Qt::WindowMinimized |
// Qt::WindowMaximized is stored as 1. A normal window is stored as 0.
int StoredWindowState(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        return 1;
    if (states & Qt::WindowMaximized)
        return 2;
    return 0;
}

// Reverses StoredWindowState. Any other number, including the default 0 used when the key is
// missing, gives a normal window.
Qt::WindowStates WindowStateOf(int stored)
{
    switch (stored) {
        case 1:
            return Qt::WindowMinimized;
        case 2:
            return Qt::WindowMaximized;
        default:
            return Qt::WindowNoState;
    }
}

}  // namespace

// The section is the name that SplitExecutablePath returns for the running executable, then a dot,
// then the object name. Two windows with the same object name therefore read and write one
// section.
QString TsBaseForm::stateSection() const
{
    return SplitExecutablePath(QCoreApplication::applicationFilePath()).name + u'.' + objectName();
}

// Records the normal geometry only while the window is loaded, not maximized, without a dialog
// border and placed before ScreenCenter. The m_ fields therefore keep the last normal place and
// size, and saveFormState writes those even while the window is maximized.
void TsBaseForm::formResize()
{
    if (!m_loaded || isMaximized() || hasDialogBorder() ||
        position() >= TFormPosition::ScreenCenter)
        return;
    m_top = y();
    m_left = x();
    m_width = width();
    m_height = height();
}

void TsBaseForm::loadFormState(bool loadPosition, bool loadSize)
{
    if (FormIniFileName.isEmpty())
        return;
    const IniFile ini(FormIniFileName);
    const QString section = stateSection();
    if (loadSize) {
        // A missing key keeps the current size. A stored 0 also leaves that dimension as it is,
        // through the checks on the next line.
        m_width = ini.readInteger(section, Width, width());
        m_height = ini.readInteger(section, Height, height());
        resize(m_width != 0 ? m_width : width(), m_height != 0 ? m_height : height());
    }
    // A window that centres itself keeps that place until it has one of its own stored.
    const bool centred = position() >= TFormPosition::ScreenCenter && !ini.hasKey(section, Top) &&
                         !ini.hasKey(section, Left);
    // A centred window with neither Top nor Left stored is not moved. Once one of the keys exists,
    // a missing one reads as 0.
    if (loadPosition && !centred) {
        m_top = ini.readInteger(section, Top, 0);
        m_left = ini.readInteger(section, Left, 0);
        // The stored top-left corner is paired with the current frame size, and the window moves
        // to whatever VisiblePosition returns for that rectangle.
        move(VisiblePosition(QRect(QPoint(m_left, m_top), frameGeometry().size())));
    }
    // The window state is applied last, after the size and place, and is read with a default of 0,
    // so a missing key gives a normal window.
    setWindowState(WindowStateOf(ini.readInteger(section, WindowStateKey, 0)));
}

void TsBaseForm::saveFormState(bool savePosition, bool saveSize)
{
    if (FormIniFileName.isEmpty())
        return;
    // Refreshes the m_ fields from the current geometry first, when formResize's conditions allow,
    // so the written values are up to date.
    formResize();
    IniFile ini(FormIniFileName);
    const QString section = stateSection();
    if (savePosition) {
        const bool dialog = hasDialogBorder();
        // A dialog window writes its current x and y, because formResize never records a position
        // for windows with a dialog border.
        ini.writeInteger(section, Top, dialog ? y() : m_top);
        ini.writeInteger(section, Left, dialog ? x() : m_left);
    }
    if (saveSize) {
        ini.writeInteger(section, Width, m_width);
        ini.writeInteger(section, Height, m_height);
    }
    ini.writeInteger(section, WindowStateKey, StoredWindowState(windowState()));
    QString error;
    // A failed save does not throw; the error text is passed to TellSettingsNotSaved.
    if (!ini.save(error))
        TellSettingsNotSaved(error);
}

int TsBaseForm::activeMonitorNumber() const
{
    // indexOf gives -1 when the window's screen is not in the list, for example when screen() is
    // null, and max clamps that to monitor 0.
    return std::max(0, int(QGuiApplication::screens().indexOf(screen())));
}

void TsBaseForm::extendFormSizes(int heightDiff, bool hideBottom)
{
    // Worked example at a scale where ScaleValue returns its argument: heightDiff 100 with
    // hideBottom gives +100 - 45 = +55 for the window. The main group still grows by the full 100.
    int newHeight = height() + ScaleValue(heightDiff);
    if (hideBottom)
        newHeight -= ScaleValue(45);
    resize(width(), newHeight);
    if (m_mainGroup)
        m_mainGroup->resize(m_mainGroup->width(), m_mainGroup->height() + ScaleValue(heightDiff));
}

void TsBaseForm::createStatusBar()
{
    // Created only once; later calls keep the existing bar.
    if (m_statusBar)
        return;
    m_statusBar = new TStatusBar(this);
    m_statusBar->setColor(ColorToQColor(StatusBarColor));
    QFont font(QStringLiteral("Tahoma"));
    // The font size follows the form scale from a base of 9 points at 100, so a scale of 200 gives
    // 18 points.
    font.setPointSize(int(Round(AppSystemSettings.FormScale * 9 / 100.0)));
    m_statusBar->setFont(font);
    QPalette palette = m_statusBar->palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(AppSystemSettings.Text));
    m_statusBar->setPalette(palette);
    m_statusBar->setFixedHeight(ScaleValue(23));
    // There are three panels: 150 wide, then 250 wide and centred. The last one is added at an
    // unscaled 50 and then stretched.
    m_statusBar->addPanel(ScaleValue(150));
    m_statusBar->addPanel(ScaleValue(250), Qt::AlignCenter);
    // The filter text takes the rest of the bar: a filter is long.
    m_statusBar->stretchPanel(m_statusBar->addPanel(50, Qt::AlignCenter));
    // In a box layout the bar is appended at the end. In a grid layout it goes into a new row
    // spanning to the last column. With any other layout it is not added.
    if (auto *box = qobject_cast<QBoxLayout *>(layout()))
        box->addWidget(m_statusBar);
    else if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(m_statusBar, grid->rowCount(), 0, 1, -1);
    // Acts only when the window has no layout, which is when the bar must be placed by hand.
    placeStatusBar();
    m_statusBar->show();
}

void TsBaseForm::placeStatusBar()
{
    // Without a layout to hold it, the status bar keeps to the bottom edge by itself.
    if (m_statusBar && !layout())
        m_statusBar->setGeometry(0, height() - m_statusBar->height(), width(),
                                 m_statusBar->height());
}

void TsBaseForm::setStatusPanelText(int panel, const QString &text)
{
    // A panel index outside 0..panelCount-1, or a missing status bar, is ignored without an error.
    if (m_statusBar && panel >= 0 && panel < m_statusBar->panelCount())
        m_statusBar->setPanelText(panel, text);
}

void TsBaseForm::rememberKey(TGridView *view, TDataSet *dataSet)
{
    m_lockKeyValues.clear();
    // Key field names are separated by semicolons, with empty parts dropped and each name trimmed.
    // For "ID; LINE" the values of ID and LINE are stored in that order.
    const QStringList names = view->keyFieldNames().split(u';', Qt::SkipEmptyParts);
    // An empty data set or a view without key fields stores no key. restoreKey then goes to the
    // first record.
    if (dataSet->isEmpty() || names.isEmpty()) {
        m_lockKey = TLockKey::NoRecord;
        return;
    }
    m_lockKey = TLockKey::Value;
    for (const QString &name : names)
        m_lockKeyValues.append(dataSet->fieldByName(name.trimmed()).value());
}

void TsBaseForm::restoreKey(TGridView *view, TDataSet *dataSet)
{
    // locate receives the same semicolon-separated names string, paired with the values
    // rememberKey stored in that order.
    if (m_lockKey == TLockKey::Value && !view->keyFieldNames().isEmpty())
        dataSet->locate(view->keyFieldNames(), m_lockKeyValues);
    else
        dataSet->first();
}

void TsBaseForm::holdWindow(TGridView *view, TDataSet *dataSet)
{
    // m_updating is set even when the window is already held. Nested holds do not stack: the first
    // view and data set stay recorded, and one releaseWindow undoes them all.
    m_updating = true;
    if (m_locked)
        return;
    m_locked = true;
    m_heldView = view;
    m_heldDataSet = dataSet;
    // The wait cursor is pushed once per hold, matching the single restore in releaseWindow.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (view)
        view->beginUpdate();
    if (dataSet)
        dataSet->disableControls();
    setEnabled(false);
}

void TsBaseForm::releaseWindow()
{
    // Only a held window gives back its view, data set and cursor. Enabling the window and
    // clearing m_updating happen on every call.
    if (m_locked) {
        m_locked = false;
        if (m_heldView)
            m_heldView->endUpdate();
        if (m_heldDataSet)
            m_heldDataSet->enableControls();
        m_heldView = nullptr;
        m_heldDataSet = nullptr;
        QApplication::restoreOverrideCursor();
    }
    setEnabled(true);
    m_updating = false;
}

void TsBaseForm::lockForm(TGridView *view)
{
    TDataSet *dataSet = view ? view->dataSet() : nullptr;
    // Without a view, or with an inactive data set, the window is neither remembered nor held.
    if (!dataSet || !dataSet->active())
        return;
    rememberKey(view, dataSet);
    // A pending edit is posted before holding only for a TMemTable. Other data sets keep their
    // edit state.
    if (qobject_cast<TMemTable *>(dataSet) && dataSet->state() == TDataSetState::Edit)
        dataSet->post();
    holdWindow(view, dataSet);
}

void TsBaseForm::unLockForm(TGridView *view)
{
    TDataSet *dataSet = view ? view->dataSet() : nullptr;
    // With an inactive data set the record is not restored and the window is not released.
    if (!dataSet || !dataSet->active())
        return;
    restoreKey(view, dataSet);
    releaseWindow();
    update();
}

void TsBaseForm::updateBottomMessagePanel(const QString &message, int color, bool progressBar,
                                          bool messageOnly)
{
    // Falls back to this window when there is no main form, for the closing check.
    const TsBaseForm *main = MainForm() ? MainForm() : this;
    if (!MainStatusBar || CompanyPanelIndex < 0 || main->isClosing() || AppClosing)
        return;
    // The message text panel, one past the wait panel, must exist, or nothing changes.
    if (MessagePanelIndex() + 1 >= MainStatusBar->panelCount())
        return;
    if (message.isEmpty())
        clearMessagePanel(messageOnly);
    else
        showMessagePanel(message, color, progressBar, messageOnly);
}

// Swaps the business and user panels for the wait and message panels, and either holds the window
// or marks the lock as message-only.
void TsBaseForm::showMessagePanel(const QString &message, int color, bool progressBar,
                                  bool messageOnly)
{
    TStatusBar &bar = *MainStatusBar;
    const int company = CompanyPanelIndex;
    const int wait = MessagePanelIndex();
    const int text = wait + 1;
    int freeWidth = width();
    // The free width is the window width minus every panel except the business and user pair,
    // which are about to be hidden.
    for (int i = 0; i < bar.panelCount(); ++i) {
        if (i != company && i != company + 1)
            freeWidth -= bar.panelWidth(i);
    }
    bar.setPanelVisible(company, false);
    bar.setPanelVisible(company + 1, false);
    bar.setPanelVisible(wait, true);
    bar.setPanelText(text, message);
    bar.setPanelVisible(text, true);
    bar.setPanelBold(wait, true);
    bar.setPanelBold(text, true);
    // The wait panel is sized to its text width plus 20, with the text translated and measured in
    // that panel's font.
    const int waitWidth = ScaleValue(20) + GetTextWidth(_("Please wait."), bar.panelFont(wait));
    bar.setPanelWidth(wait, waitWidth);
    // A colour of 0 leaves both panels' colours as they were.
    if (color != 0) {
        const QColor yellow = ColorToQColor(0x00FFFF);
        bar.setPanelColors(wait, yellow, ColorToQColor(color));
        bar.setPanelColors(text, yellow, ColorToQColor(color));
    }
    bar.update();
    QProgressBar *progress = bar.progressBar();
    if (progressBar) {
        progress->setValue(0);
        // Half of what is left is used, clamped to 0..300, then scaled. For example, freeWidth 900
        // and waitWidth 100 give 400, which is clamped to 300 before ScaleValue.
        progress->setFixedWidth(ScaleValue(std::clamp((freeWidth - waitWidth) / 2, 0, 300)));
        QFont font = progress->font();
        font.setPointSize(ScaleValue(9));
        font.setBold(true);
        progress->setFont(font);
        progress->show();
    } else {
        progress->hide();
    }
    if (!m_closing) {
        // Message-only records no key and holds nothing. The MessageOnly mark tells
        // clearMessagePanel not to look for a record.
        if (messageOnly) {
            m_lockKey = TLockKey::MessageOnly;
        } else {
            TDataSet *dataSet = gridTable(0);
            if (m_mainView && dataSet && dataSet->active())
                rememberKey(m_mainView, dataSet);
            // The window is held even without an active table, since holdWindow takes a null view
            // or data set.
            holdWindow(m_mainView, dataSet);
        }
    }
    bar.update();
}

void TsBaseForm::clearMessagePanel(bool messageOnly)
{
    TStatusBar &bar = *MainStatusBar;
    const int company = CompanyPanelIndex;
    bar.progressBar()->hide();
    bar.setPanelVisible(company, true);
    bar.setPanelVisible(company + 1, true);
    bar.setPanelVisible(MessagePanelIndex(), false);
    bar.setPanelVisible(MessagePanelIndex() + 1, false);
    if (!m_closing) {
        if (!messageOnly) {
            TDataSet *dataSet = gridTable(0);
            // After a message-only show no key was recorded, so the record is not sought. The
            // window is still released.
            if (m_mainView && dataSet && dataSet->active() && m_lockKey != TLockKey::MessageOnly)
                restoreKey(m_mainView, dataSet);
            releaseWindow();
        }
        // Only skipped while closing, as is the repaint.
        updateToolBarNavigator();
        bar.update();
    }
}

void TsBaseForm::updateBottomMessage(const QString &message)
{
    // Only the text changes: no panels are shown or hidden and no lock is taken. The message panel
    // pair must already exist.
    if (MainStatusBar && !AppClosing && CompanyPanelIndex >= 0 &&
        MessagePanelIndex() + 1 < MainStatusBar->panelCount()) {
        MainStatusBar->setPanelText(MessagePanelIndex() + 1, message);
        MainStatusBar->update();
    }
}

void TsBaseForm::updateBottomProgressPanel(int recNumber, int numberOfRecs)
{
    // A record count of 0 returns here, before the division.
    if (m_closing || CompanyPanelIndex == -1 || !MainStatusBar || numberOfRecs == 0)
        return;
    // For example, record 50 of 200 gives 25.
    const int percent = int(Round(recNumber * 100.0 / numberOfRecs));
    MainStatusBar->progressBar()->setValue(percent);
    // Events are processed only when the percent lands on a new multiple of 5, on every 200th
    // record, or at 100. Record 52 of 200 gives 26 and is skipped. LastProgressPercent is shared
    // by all windows.
    if ((percent % 5 == 0 && percent != LastProgressPercent) || recNumber % 200 == 0 ||
        percent == 100) {
        LastProgressPercent = percent;
        QCoreApplication::processEvents();
    }
}

void TsBaseForm::updateBottomMessageOnlyPanel(const QString &message)
{
    // Shows the message without a progress bar and without holding the window.
    if (CompanyPanelIndex != -1)
        updateBottomMessagePanel(message, 0xFF0000, false, true);
}

}  // namespace qv
