/*
 * Provides the base of every program window: its construction sequence, key handling, grid and
 * data-set wiring, application messages and close handling. create runs loaded, scaling,
 * shortcuts, colours and translation, marks the window created and calls afterCreate. The first
 * showEvent then places the window and calls formShow, which re-enables the data controls that
 * setFormGridViews held back. Every event passes through event, which records it in TraceText,
 * reports exceptions instead of letting them escape, and routes application messages to
 * appMessage. closeEvent and formClose decide whether a window is kept open, hidden or deleted,
 * and showModal runs its own loop until the window hides.
 */
#include "framework/widgets/windows/TsBaseForm.h"
#include "framework/core/SettingsSaving.h"
#include "framework/widgets/windows/FormPrinting.h"

#include "framework/core/AppLifecycle.h"
#include "framework/core/DateTime.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/TextRoutines.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/DataSet.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/Query.h"
#include "framework/db/Table.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/ColorConvert.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/base/Tag.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/grid/SortStatus.h"
#include "framework/widgets/grid/TDBFindDlg.h"
#include "framework/widgets/grid/TGridView.h"
#include "framework/widgets/grid/TscxGrid.h"
#include "framework/widgets/language/FormTranslation.h"
#include "framework/widgets/language/OnlineTranslation.h"
#include "framework/widgets/services/AppExceptionHandler.h"
#include "framework/widgets/services/Skins.h"
#include "framework/widgets/services/TApplication.h"
#include "framework/widgets/services/TDataExtra.h"
#include "framework/widgets/services/TDataSystem.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTextEdit>
#include <QVariant>
#include <QWindow>

namespace qv {

// Lets a base window see every key pressed in it before the control with the focus does, as the
// window's key preview.
class TKeyPreview : public QObject {
public:
    using QObject::QObject;

    // A single filter serves the whole application. It is held in a QPointer so it is created
    // again only if it was destroyed; without an application object nothing is installed.
    static void install()
    {
        static QPointer<TKeyPreview> filter;
        if (filter || !qApp)
            return;
        filter = new TKeyPreview(qApp);
        qApp->installEventFilter(filter);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An application-wide filter sees a key press once for the focused widget and again for
        // each parent it propagates to. Only the first of these is previewed (or the window itself
        // when nothing has focus), so a key is handled at most once.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // A key the focused control leaves passes on to its parents; the window sees it once.
        QWidget *focus = QApplication::focusWidget();
        if (widget != (focus ? focus : widget->window()))
            return false;
        auto *form = qobject_cast<TsBaseForm *>(widget->window());
        // Windows not derived from TsBaseForm get no preview, and neither do base windows before
        // create sets m_keyPreview.
        if (!form || !form->m_keyPreview)
            return false;
        try {
            return form->previewKey(static_cast<QKeyEvent *>(event));
        } catch (...) {
            // An exception thrown while handling the key is reported here and the key is
            // swallowed, so the exception never leaves Qt's event dispatch.
            HandleAppException(std::current_exception());
            return true;
        }
    }
};

namespace {

// Stores the edit on the way out. A connection lost meanwhile is offered again first, and the
// record goes in once connected; declined, the program ends without it.
void PostBeforeClosing(TDataSet &data)
{
    try {
        data.post();
    } catch (const EDatabaseError &failure) {
        // Only a lost connection is retried. Any other database error goes to the caller; from
        // formClose it reaches event, which reports it while the window stays open.
        if (failure.failure() != TDatabaseFailure::ConnectionLost)
            throw;
        HandleLostConnection();
        if (!AppClosing)
            data.post();
    }
}

bool IsMultiLineEditor(const QWidget *widget)
{
    return qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

// An editor open in a cell of a grid.
bool IsGridEditor(const QWidget *widget)
{
    // The walk stops at the first window, so an editor in a dialog whose owner window holds a grid
    // does not count as a grid editor.
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(parent))
            return true;
        if (parent->isWindow())
            break;
    }
    return false;
}

bool IsEditing(const TDataSet *dataSet)
{
    return dataSet &&
           (dataSet->state() == TDataSetState::Edit || dataSet->state() == TDataSetState::Insert);
}

}  // namespace

TsBaseForm::TsBaseForm(QWidget *owner) : QWidget(owner, Qt::Window)
{
    // The window is registered at construction, and UnregisterForm in the destructor removes it
    // again.
    RegisterForm(this);
    TKeyPreview::install();
}

TsBaseForm::~TsBaseForm()
{
    // A window destroyed while still locked restores the application override cursor here.
    if (m_locked)
        QApplication::restoreOverrideCursor();
    UnregisterForm(this);
    // The main-window pointer is cleared so later MainForm calls do not return a destroyed window.
    if (MainForm() == this)
        SetMainForm(nullptr);
}

bool TsBaseForm::isPlain() const
{
    // Bit 1 of the Tag marks a plain window, which skips styling, colours, form state and close
    // handling. Bit 2 selects the framework's text domain instead of the product's.
    return TagHasFlag(TagOf(this), 1);
}

const char *TsBaseForm::textDomain() const
{
    return TagHasFlag(TagOf(this), 2) ? FrameworkTextDomain : ProductTextDomain;
}

void TsBaseForm::loaded()
{
    SetLanguage();
    const bool plain = isPlain();
    // ChooseFormStyle is told whether a main window exists yet and whether this window has a
    // dialog border; plain windows keep the default style.
    const TFormStyle style =
        plain ? TFormStyle{} : ChooseFormStyle(MainForm() == nullptr, hasDialogBorder());
    Qt::WindowFlags flags = Qt::Window;
    // Border styles not listed keep a normal sizeable Qt::Window. A stay-on-top style is added
    // after the switch, whatever the border.
    switch (borderStyle()) {
        case TFormBorderStyle::None:
            flags = Qt::Window | Qt::FramelessWindowHint;
            break;
        case TFormBorderStyle::Dialog:
            flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                    Qt::WindowCloseButtonHint;
            break;
        case TFormBorderStyle::ToolWindow:
        case TFormBorderStyle::SizeToolWin:
            flags = Qt::Tool;
            break;
        default:
            break;
    }
    if (style.stayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    // setWindowFlags hides a visible widget, so the flags are set during creation, before create
    // shows the window.
    setWindowFlags(flags);
    m_showAtOnce = style.showAtOnce;
    if (plain)
        return;
    m_designWidth = width();
    m_designHeight = height();
    // Only the part before the first underscore is kept: "frmCustomers_2" gives "frmCustomers", so
    // every copy of a window shares its grid layout sections and trace names.
    m_baseFormName = objectName().section(u'_', 0, 0);
    TraceText = m_baseFormName + QStringLiteral(" Loaded");
}

void TsBaseForm::create()
{
    // The order matters: flags and style come first, then scaling. m_created is set only after
    // translation, and afterCreate runs before the optional show, so its status bar exists on the
    // first showEvent.
    loaded();
    processBeforeCreate();
    // A monitor number past the end of the screen list leaves MonitorPixelsPerInch at its previous
    // value.
    if (const QScreen *monitor = QGuiApplication::screens().value(activeMonitorNumber()))
        MonitorPixelsPerInch = int(Round(monitor->logicalDotsPerInch()));
    ScaleForm(this, 0);
    // From here TKeyPreview passes this window's keys to previewKey.
    m_keyPreview = true;
    addShortcuts();
    // An off-screen line edit (x = -300) that takes focus only by click, never by Tab, gives the
    // window a place to move the focus to. Its name sbfEdit keeps it out of the dialog presets.
    m_hiddenEdit = new QLineEdit(this);
    m_hiddenEdit->setObjectName(QStringLiteral("sbfEdit"));
    m_hiddenEdit->setFocusPolicy(Qt::ClickFocus);
    m_hiddenEdit->setGeometry(-300, 0, 0, m_hiddenEdit->sizeHint().height());
    if (!isPlain()) {
        applyFormColors(-1, AppSystemSettings.Text);
        if (DataSystem)
            DataSystem->bindStyles(this);
    }
    if (DataExtra)
        DataExtra->bindSpelling(this);
    SetLanguage();
    TranslateForm(this, textDomain());
    TraceText = m_baseFormName + QStringLiteral(" Created");
    m_created = true;
    afterCreate();
    if (m_showAtOnce)
        show();
}

void TsBaseForm::addShortcuts()
{
    // Each shortcut is a window-wide QAction, so it works whichever control has the focus, but
    // only while this window is active.
    const auto add = [this](const QKeySequence &keys, void (TsBaseForm::*command)()) {
        auto *action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, command);
        addAction(action);
    };
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), &TsBaseForm::dateStamp);
    add(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), &TsBaseForm::zubrintekMode);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), &TsBaseForm::printForm);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), &TsBaseForm::saveForm);
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), &TsBaseForm::loadForm);
    add(QKeySequence(Qt::Key_F1), &TsBaseForm::showHelp);
}

int TsBaseForm::showModal()
{
    // Reset so that a window closed without setModalResult returns 0.
    m_modalResult = 0;
    setWindowModality(Qt::ApplicationModal);
    show();
    QPointer<TsBaseForm> self(this);
    QEventLoop loop;
    m_modalLoop = &loop;
    // A window that hid itself while being shown would never quit the loop, so the loop runs only
    // while the window is visible.
    if (isVisible())
        loop.exec(QEventLoop::DialogExec);
    // A window deleted during the loop, e.g. one closed with caFree, has no members left to read,
    // so 0 is returned without touching them.
    if (!self)
        return 0;
    m_modalLoop = nullptr;
    setWindowModality(Qt::NonModal);
    return m_modalResult;
}

void TsBaseForm::setModalResult(int result)
{
    m_modalResult = result;
    // A non-zero result ends a modal run by closing the window. If formClose refuses, the result
    // is reset to 0, so the loop keeps running and the value is not reported. Outside showModal
    // only the value is stored.
    if (result != 0 && m_modalLoop && !close())
        m_modalResult = 0;
}

void TsBaseForm::applyFormColors(int formColor, int textColor)
{
    // A negative colour leaves that colour unchanged; labels tagged OwnColourLabelTag keep their
    // own text colour.
    if (textColor >= 0) {
        const QColor color = ColorToQColor(textColor);
        for (QLabel *label : findChildren<QLabel *>()) {
            if (TagOf(label) == OwnColourLabelTag)
                continue;
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, color);
            label->setPalette(palette);
        }
    }
    if (formColor >= 0) {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, ColorToQColor(formColor));
        setPalette(palette);
    }
}

void TsBaseForm::setFormGridViews(const TGridSetup &setup)
{
    m_mainView = setup.mainView;
    m_views = setup.views;
    m_table = setup.table;
    m_warnToSave = setup.warnToSave;
    m_createStatusBar = setup.createStatusBar;
    m_navPanel = setup.navPanel;
    if (m_navPanel)
        m_navPanel->SetWidth(30);
    // The number of records is the number of rows the grid shows: the grid reads them anew after
    // every refresh, post and delete, also what other workstations saved meanwhile.
    if (m_navPanel && m_mainView && m_mainView->model())
        connect(m_mainView->model(), &QAbstractItemModel::modelReset, this,
                &TsBaseForm::updateToolBarNavigator, Qt::UniqueConnection);
    restoreGridLayouts();
    m_gridTables = {};
    // Slot 0 holds the main data set and slots 1 onward the views' data sets in order; extra
    // tables start at slot 7. With two views, slots 3 to 6 stay empty. The array was cleared
    // first, so entries from an earlier call are dropped.
    m_gridTables[0] = m_mainView ? m_mainView->dataSet() : setup.table;
    for (size_t i = 0; i < setup.views.size(); ++i)
        m_gridTables[i + 1] = setup.views[i] ? setup.views[i]->dataSet() : nullptr;
    for (size_t i = 0; i < setup.extraTables.size(); ++i)
        m_gridTables[i + 7] = setup.extraTables[i];
    if (TDataSet *main = mainTable()) {
        // The callbacks hold a QPointer, so a data set that outlives the window calls nothing once
        // the window is gone.
        QPointer<TsBaseForm> self(this);
        main->AfterPost = [self](TDataSet &) {
            if (self)
                self->mainTableAfterPost();
        };
        main->AfterDelete = [self](TDataSet &) {
            if (self)
                self->mainTableAfterDelete();
        };
        main->AfterCancel = [self](TDataSet &) {
            if (self)
                self->mainTableAfterCancel();
        };
    }
    // The main data set's controls stay disabled until formShow. The flag keeps repeated calls
    // from disabling them again, so they match the single enableControls there.
    if (m_gridTables[0] && !m_controlsHeldUntilShown) {
        m_gridTables[0]->disableControls();
        m_controlsHeldUntilShown = true;
    }
}

void TsBaseForm::setFormDetails(TsToolBarPanel *toolBarPanel, TDBFindDlg *searchForm)
{
    m_toolBarPanel = toolBarPanel;
    m_searchForm = searchForm;
}

void TsBaseForm::updateToolBarNavigator()
{
    if (m_navPanel)
        m_navPanel->SetCaption(QString());
}

void TsBaseForm::executeSearchForm()
{
    if (m_searchForm)
        m_searchForm->execute();
}

void TsBaseForm::restoreGridLayouts()
{
    restoreGridViewLayout(m_mainView, QString());
    for (size_t i = 0; i < m_views.size(); ++i)
        restoreGridViewLayout(m_views[i], QString::number(i + 1));
}

void TsBaseForm::restoreGridViewLayout(TGridView *view, const QString &suffix)
{
    auto *grid = qobject_cast<TscxGrid *>(view);
    if (!grid)
        return;
    // The designed layout is captured first, so the grid's reset returns to it.
    grid->prepareActiveView();
    // The section is the base name plus the suffix, e.g. "frmCustomers" for the main view and
    // "frmCustomers2" for the second view. storeGridViewLayouts writes the same names.
    if (!GridIniFileName.isEmpty())
        grid->gRestoreFromIniFile(GridIniFileName, m_baseFormName + suffix);
    // Filtering ignores case when either the program setting or the grid's own design asks for it.
    grid->setCaseInsensitive(AppSystemSettings.GridFilterCaseInsensitive ||
                             grid->caseInsensitiveByDesign());
}

void TsBaseForm::storeGridViewLayouts() const
{
    if (GridIniFileName.isEmpty())
        return;
    // All views share the file: after the first failure the others would fail alike, so the
    // user is told once.
    QString error;
    const auto stored = [&error](TGridView *view, const QString &viewName) {
        auto *grid = qobject_cast<TscxGrid *>(view);
        // A view that is not a TscxGrid has nothing to store and counts as stored.
        return !grid || grid->gStoreToIniFile(GridIniFileName, viewName, error);
    };
    bool allStored = stored(m_mainView, m_baseFormName);
    // Testing allStored in the loop condition stops at the first failure and keeps its error text.
    for (size_t i = 0; allStored && i < m_views.size(); ++i)
        allStored = stored(m_views[i], m_baseFormName + QString::number(i + 1));
    if (!allStored)
        TellSettingsNotSaved(error);
}

TDataSet *TsBaseForm::mainTable() const
{
    // A table set explicitly takes precedence over the main view's data set.
    if (m_table)
        return m_table;
    return m_mainView ? m_mainView->dataSet() : nullptr;
}

TDataSet *TsBaseForm::gridTable(int index) const
{
    // Out-of-range indexes and slots never filled both give null.
    return index >= 0 && index < int(m_gridTables.size()) ? m_gridTables[size_t(index)].data()
                                                          : nullptr;
}

void TsBaseForm::mainTableAfterPost()
{
    // Ignored until the window has been shown, and while an update runs (refreshData or
    // WM_FORMUPDATING), so a batch of posts does not redo the screen for each one.
    if (!m_loaded || m_updating)
        return;
    afterDataUpdate(TdbActionType::dbPost);
    updateToolBarNavigator();
}

void TsBaseForm::mainTableAfterDelete()
{
    if (!m_loaded || m_updating)
        return;
    afterDataUpdate(TdbActionType::dbDelete);
    updateToolBarNavigator();
}

void TsBaseForm::mainTableAfterCancel()
{
    // Unlike post and delete, a cancel is always passed on.
    afterDataUpdate(TdbActionType::dbCancel);
}

void TsBaseForm::formShow()
{
    updateToolBarNavigator();
    QFont menuFont = QApplication::font("QMenu");
    // The menu font follows the form scale in percent: at 125 the size is 9 * 125 / 100 = 11.25,
    // rounded to 11 points. It applies to every QMenu in the application.
    menuFont.setPointSize(int(Round(AppSystemSettings.FormScale * 9 / 100.0)));
    QApplication::setFont(menuFont, "QMenu");
    // From here the main data set's post and delete callbacks are no longer ignored.
    m_loaded = true;
    if (m_controlsHeldUntilShown) {
        m_controlsHeldUntilShown = false;
        if (TDataSet *main = gridTable(0))
            main->enableControls();
    }
    TraceText = m_baseFormName + QStringLiteral(" Displayed");
}

void TsBaseForm::formClose(TCloseAction &action)
{
    // Set even when the close is then refused.
    m_closing = true;
    if (!m_canClose) {
        action = TCloseAction::caNone;
        return;
    }
    // A search in progress is told the window is closing, and the close is refused for now.
    if (m_searchForm && m_searchForm->searching()) {
        m_searchForm->ownerClosing();
        action = TCloseAction::caNone;
        return;
    }
    // Modal and plain windows keep the action closeEvent passed in, caHide. They are hidden, not
    // deleted, and nothing is stored.
    if (isModal() || isPlain())
        return;
    TDataSet *main = m_table ? m_table : gridTable(0);
    // If this post throws, action is still caHide. The exception leaves formClose, and the window
    // stays open because closeEvent has already ignored the event.
    if (m_warnToSave && !AppClosing && main && main->active() && IsEditing(main))
        PostBeforeClosing(*main);
    action = TCloseAction::caFree;
    storeGridViewLayouts();
    // Form state is saved only for positions before ScreenCenter, the same test TsBaseChildForm
    // uses to restore sizeable windows.
    if (position() < TFormPosition::ScreenCenter)
        saveFormState(true, true);
    TraceText = m_baseFormName + QStringLiteral(" Closed");
    TraceText = m_baseFormName + QStringLiteral(" Closed 2");
}

bool TsBaseForm::previewKey(QKeyEvent *event)
{
    // The dialog keys are tried first; the form's own Enter handling applies only once create has
    // finished.
    return dialogKey(event) || (m_created && formKeyPress(event));
}

bool TsBaseForm::dialogKey(QKeyEvent *event)
{
    // Any modifier other than the keypad one leaves the key to the controls, so Shift+Enter and
    // Ctrl+Esc pass through.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Escape clicks the first visible, enabled button whose "Cancel" property is true; with no
    // such button, the key is not consumed.
    if (event->key() == Qt::Key_Escape) {
        QAbstractButton *button = cancelButton();
        if (button)
            button->click();
        return button != nullptr;
    }
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = QApplication::focusWidget();
    // Enter clicks a focused push button even when it is not the default.
    if (auto *button = qobject_cast<QPushButton *>(focus)) {
        button->click();
        return true;
    }
    // Multi-line and grid editors keep Enter for a new line or for their cell.
    if (focus && (IsMultiLineEditor(focus) || IsGridEditor(focus)))
        return false;
    QPushButton *button = defaultButton();
    if (button)
        button->click();
    // With no usable default button the key falls to formKeyPress, which moves the focus as Tab
    // would. In a form of line edits without a default button, Enter therefore steps from field to
    // field.
    return button != nullptr;
}

bool TsBaseForm::formKeyPress(QKeyEvent *event)
{
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) ||
        (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QWidget *focus = QApplication::focusWidget();
    // The same exemptions as in dialogKey, so Enter in a text editor or a grid cell is not turned
    // into a focus move.
    if (!focus || IsMultiLineEditor(focus) || IsGridEditor(focus))
        return false;
    focusNextChild();
    return true;
}

QPushButton *TsBaseForm::defaultButton() const
{
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->isDefault() && button->isVisible() && button->isEnabled())
            return button;
    }
    return nullptr;
}

QAbstractButton *TsBaseForm::cancelButton() const
{
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        if (button->property("Cancel").toBool() && button->isVisible() && button->isEnabled())
            return button;
    }
    return nullptr;
}

bool TsBaseForm::event(QEvent *event)
{
    const QString kept = TraceText;
    TAppMessage *message = TAppMessage::from(event);
    // Application messages are traced by their own number, other events by their Qt type. For
    // example, a show event (type 17) while TraceText is "frmCustomers Created" is traced as
    // "frmCustomers Created (Msg: $11)".
    const int number = message ? message->number() : int(event->type());
    const QString handling = kept + QStringLiteral(" (Msg: $") +
                             QString::number(number, 16).toUpper() + QStringLiteral(")");
    TraceText = handling;
    try {
        bool handled = true;
        if (message) {
            appMessage(*message);
        } else {
            if (event->type() == QEvent::WindowActivate)
                FormActivated(this);
            handled = QWidget::event(event);
        }
        // A window event recorded while handling ("Displayed", "Closed 2") stays.
        if (TraceText == handling)
            TraceText = kept;
        return handled;
    } catch (...) {
        // The message text stays in TraceText, so a bug report shows what was being handled.
        HandleAppException(std::current_exception());
        // The event counts as handled, so it goes no further.
        return true;
    }
}

void TsBaseForm::appMessage(TAppMessage &message)
{
    switch (message.number()) {
        case WM_CLOSEFORM:
            close();
            break;
        case WM_SETCARET:
            // Only the low 16 bits of wParam hold the caret position: 0x00050003 gives 3.
            setCaret(int(message.wParam() & 0xFFFF));
            break;
        case WM_POSTCLICKED:
            m_postClicked = true;
            break;
        case WM_FORMUPDATING:
            m_updating = true;
            break;
        case WM_FORMUPDATED:
            m_updating = false;
            break;
        case WM_LOCKFORM:
            lockForm(m_mainView);
            break;
        case WM_UNLOCKFORM:
            unLockForm(m_mainView);
            break;
        case WM_SHOWERROR:
            ShowErrorBox(message.messageText(), message.errorText(), false);
            break;
        case WM_SHOWINFO:
            ShowInfoBox(message.messageText(), message.errorText(), false);
            break;
        case WM_SHOWCONFIRM:
            ConfirmAnswer = message.result =
                ShowConfirmBox(message.messageText(), message.errorText(), false);
            break;
        case WM_DELETERECORD:
            deleteMainRecord();
            break;
        case WM_SEARCHSTATUS:
            // Search text goes to status panel 0 and filter text to panel 2.
            setStatusPanelText(0, message.messageText());
            break;
        case WM_FILTERSTATUS:
            setStatusPanelText(2, message.messageText());
            break;
        case WM_SCALEFORM:
            ScaleWidgets(this, int(message.wParam()), int(message.lParam()));
            updateToolBarNavigator();
            break;
        case WM_SORTSTATUS:
            if (m_statusBar) {
                // The status bar is repainted even without a main view whose sort could be shown.
                if (m_mainView)
                    ShowSortStatus(*m_mainView, m_statusBar, QString(), QString());
                m_statusBar->update();
            }
            break;
        case WM_RECOLOR:
            recolor();
            break;
        case WM_RETRANSLATE:
            retranslate();
            break;
        case WM_REFRESHDATA:
            refreshData();
            break;
        case WM_PRINTFORM:
            printForm();
            break;
        default:
            break;
    }
}

void TsBaseForm::printForm()
{
    PrintFormImage(*this);
}

void TsBaseForm::setCaret(int position)
{
    QWidget *focus = QApplication::focusWidget();
    if (auto *edit = qobject_cast<QLineEdit *>(focus)) {
        edit->setCursorPosition(position);
        edit->deselect();
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        QTextCursor cursor = plain->textCursor();
        cursor.setPosition(position);
        plain->setTextCursor(cursor);
    } else if (auto *rich = qobject_cast<QTextEdit *>(focus)) {
        QTextCursor cursor = rich->textCursor();
        cursor.setPosition(position);
        rich->setTextCursor(cursor);
    }
}

void TsBaseForm::deleteMainRecord()
{
    TDataSet *main = gridTable(0);
    // Nothing happens without a main view and an open, non-empty main data set.
    if (!m_mainView || !main || !main->active() || main->isEmpty())
        return;
    m_mainView->beginUpdate();
    // endUpdate runs even when deleteRecord throws, so the view is never left inside an update.
    const auto endUpdate = qScopeGuard([this] { m_mainView->endUpdate(); });
    main->deleteRecord();
}

void TsBaseForm::recolor()
{
    if (m_statusBar)
        RecolorStatusBar(*m_statusBar);
    applyFormColors(-1, AppSystemSettings.Text);
    if (DataSystem) {
        DataSystem->setCheckBoxTextColor(AppSystemSettings.Text);
        // The editors' style sheets hold the palette's colours as they were.
        DataSystem->refreshStyles();
    }
}

void TsBaseForm::retranslate()
{
    SetLanguage();
    setUpdatesEnabled(false);
    // Painting is switched back on even if translation throws.
    const auto paintAgain = qScopeGuard([this] { setUpdatesEnabled(true); });
    TranslateForm(this, textDomain());
    updateToolBarNavigator();
    processAfterTranslate();
    SendAppMessage(this, WM_RECOLOR);
}

void TsBaseForm::refreshData()
{
    // Skipped before the first show, while another update runs, and while the program is closing.
    if (!m_loaded || m_updating || AppClosing)
        return;
    m_updating = true;
    // m_updating also makes mainTableAfterPost and mainTableAfterDelete ignore what the refresh
    // triggers. The guard clears it even if a refresh throws.
    const auto updated = qScopeGuard([this] { m_updating = false; });
    checkRevisedRecords();
    for (const QPointer<TDataSet> &dataSet : m_gridTables) {
        if (!dataSet || !dataSet->active())
            continue;
        // Tables are refreshed in place, while queries are closed and opened so they run again;
        // other kinds of data set are left as they are.
        if (auto *table = qobject_cast<TTable *>(dataSet.data())) {
            table->refresh();
        } else if (auto *query = qobject_cast<TQuery *>(dataSet.data())) {
            query->close();
            query->open();
        }
    }
    updateScreenDetails(true);
}

void TsBaseForm::dateStamp()
{
    PasteToFocusedControl(FormatDateTime(QStringLiteral("dd-MMM-yyyy"), Now()));
}

void TsBaseForm::frenchTranslation()
{
    TranslateFocusedSelection(QStringLiteral("En"), QStringLiteral("Fr"));
}

void TsBaseForm::englishTranslation()
{
    TranslateFocusedSelection(QStringLiteral("Fr"), QStringLiteral("En"));
}

void TsBaseForm::zubrintekMode()
{
    // Toggles the super-user mode for the whole program and tells every window. The user panel is
    // the one after the company panel, and it changes only when it exists on the main status bar.
    SuperUserMode = !SuperUserMode;
    PostMessageToForms(WM_SUPERUSERMODE, true);
    const int userPanel = CompanyPanelIndex + 1;
    if (MainStatusBar && CompanyPanelIndex >= 0 && userPanel < MainStatusBar->panelCount()) {
        const QString &user = AppSystemSettings.Username;
        MainStatusBar->setPanelText(
            userPanel, SuperUserMode ? _("Zubrintek Super User (%1)").arg(user) : user);
    }
}

void TsBaseForm::showEvent(QShowEvent *event)
{
    // This block runs only on the first show; later shows only reach QWidget::showEvent.
    if (!m_shownOnce) {
        m_shownOnce = true;
        if (QWindow *handle = windowHandle()) {
            // Later moves to another monitor keep MonitorPixelsPerInch current; a null screen
            // leaves it unchanged.
            connect(handle, &QWindow::screenChanged, this, [](QScreen *monitor) {
                if (monitor)
                    MonitorPixelsPerInch = int(Round(monitor->logicalDotsPerInch()));
            });
        }
        // Controls shown with the window may have asked for more room, and a window designed
        // around shorter texts than the language shown grows to show them whole (within the
        // screen, below): the window is placed at the size it shows at.
        if (QLayout *box = layout()) {
            box->activate();
            resize(size().expandedTo(minimumSizeHint()));
        }
        // Placement uses the grown size. KeepOnScreen runs last, so anything formShow changed is
        // still brought back onto a visible screen.
        placeOnFirstShow();
        if (m_created)
            formShow();
        KeepOnScreen(*this);
    }
    QWidget::showEvent(event);
}

void TsBaseForm::growToShowControls()
{
    QLayout *box = layout();
    if (!box)
        return;
    // The layouts of hidden pages still hold their controls' sizes from before.
    for (QWidget *each : findChildren<QWidget *>()) each->updateGeometry();
    box->activate();
    const QSize shown = size();
    const QSize needed = shown.expandedTo(minimumSizeHint());
    if (needed == shown)
        return;
    resize(needed);
    // The growth is split between both sides so the window keeps its centre: shown at 400x300 and
    // needing 440x320, it moves 20 left and 10 up.
    move(pos() -
         QPoint((needed.width() - shown.width()) / 2, (needed.height() - shown.height()) / 2));
    KeepOnScreen(*this);
}

void TsBaseForm::placeOnFirstShow()
{
    QRect area;
    // Only the centring positions are handled; any other position keeps the window where it
    // already is.
    switch (position()) {
        case TFormPosition::ScreenCenter:
        case TFormPosition::DesktopCenter:
            break;
        case TFormPosition::MainFormCenter:
            if (MainForm() && MainForm() != this)
                area = MainForm()->frameGeometry();
            break;
        case TFormPosition::OwnerFormCenter:
            // A window without an owner window belongs to the application, whose window is the
            // main window.
            if (parentWidget())
                area = parentWidget()->window()->frameGeometry();
            else if (MainForm() && MainForm() != this)
                area = MainForm()->frameGeometry();
            break;
        default:
            return;
    }
    // With no usable owner or main window, the window is centred on its screen's available area,
    // or on the primary screen's. With no screen at all it stays put.
    if (!area.isValid()) {
        const QScreen *monitor = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!monitor)
            return;
        area = monitor->availableGeometry();
    }
    QRect frame = frameGeometry();
    frame.moveCenter(area.center());
    move(VisiblePosition(frame));
}

void TsBaseForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Any hide, by close or by hide, ends a running showModal loop.
    if (m_modalLoop)
        m_modalLoop->quit();
}

void TsBaseForm::closeEvent(QCloseEvent *event)
{
    // Refused until the close handling agrees, so that a failing handler leaves the window open.
    event->ignore();
    TCloseAction action = TCloseAction::caHide;
    // A window closed before create finished skips formClose and is only hidden.
    if (m_created)
        formClose(action);
    if (action == TCloseAction::caNone)
        return;
    // caFree deletes the window once Qt has closed it, while caHide only hides it.
    if (action == TCloseAction::caFree)
        setAttribute(Qt::WA_DeleteOnClose);
    event->accept();
}

void TsBaseForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeStatusBar();
    formResize();
}

void TsBaseForm::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    formResize();
}

}  // namespace qv
