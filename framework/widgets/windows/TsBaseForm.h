#pragma once

#include "framework/widgets/base/FormStyle.h"

#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include <array>
#include <memory>
#include <utility>

class QAbstractButton;
class QEventLoop;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace qv {

class TAppMessage;
class TDataSet;
class TGridView;
class TStatusBar;
class TTable;
class TsCurrencyEdit;
class TsDateEdit;
struct TEditValidation;

enum class TdbActionType { dbPost, dbDelete, dbCancel };
// What closing does with the window: nothing (refused), hide it, or free it.
enum class TCloseAction { caNone, caHide, caFree };

// The base of every window. A descendant reads its window definition (setupUi) in its constructor;
// CreateForm then runs the creation work with the descendant's hooks in place. A window's "Tag"
// property carries flags when negative (flag 1: a plain window without colours, placement or
// stored state; flag 2: texts from the framework's text domain), "BorderStyle" and "Position" its
// frame and first placement.
//
// The window handles the program's private messages (TAppMessage) in appMessage, sees every key
// of its controls first (formKeyPress: Enter moves on to the next control), keeps its position and
// size in "QV3Form.ini", can lock itself while work is done, and shows an exception let out by
// any of its event handlers in the error box instead of letting it cross the event loop.
//
// A window that closes for good deletes itself, so windows live on the heap.
class TDBFindDlg;
class TsDBNavPanel;
class TsToolBarPanel;

class TsBaseForm : public QWidget {
    Q_OBJECT
public:
    explicit TsBaseForm(QWidget *owner = nullptr);
    ~TsBaseForm() override;

    // The creation work after the window definition was read: flags, style and base name,
    // ProcessBeforeCreate, scaling, shortcuts, colours, translation. Run once, by CreateForm.
    void create();

    // Shows the window modally; the modal result of the button that closed it, 0 when it was
    // closed otherwise.
    int showModal();
    int modalResult() const { return m_modalResult; }
    // A non-zero result closes a modal window.
    void setModalResult(int result);

    // The window's name up to its first "_"; empty for a plain window.
    const QString &baseFormName() const { return m_baseFormName; }
    bool isPlain() const;
    TFormBorderStyle borderStyle() const { return FormBorderStyle(this); }
    TFormPosition position() const { return FormPosition(this); }
    bool hasDialogBorder() const { return HasDialogBorder(borderStyle()); }
    // The client size as designed, before any scaling.
    int designWidth() const { return m_designWidth; }
    int designHeight() const { return m_designHeight; }

    bool isLoaded() const { return m_loaded; }
    bool isClosing() const { return m_closing; }
    bool isUpdating() const { return m_updating; }
    bool isLocked() const { return m_locked; }
    void setFormCanClose(bool canClose) { m_canClose = canClose; }
    // The window's tool bar and find dialog; a window asked to close while its find dialog
    // searches closes once the search has stopped.
    void setFormDetails(TsToolBarPanel *toolBarPanel, TDBFindDlg *searchForm);
    TsToolBarPanel *toolBarPanel() const { return m_toolBarPanel; }
    // The navigator panel's caption shows the main table's record count again.
    void updateToolBarNavigator();
    TDBFindDlg *searchForm() const { return m_searchForm; }
    void executeSearchForm();

    // The grids and tables a window works with, given from ProcessBeforeCreate. The main table
    // is `table`, else the main view's dataset; its post, delete and cancel reach
    // afterDataUpdate. The datasets of the views and the extra tables are refreshed by
    // WM_REFRESHDATA. The main view's dataset holds its controls until the window is first shown.
    struct TGridSetup {
        TGridView *mainView = nullptr;
        std::array<TGridView *, 6> views{};
        TDataSet *table = nullptr;
        std::array<TDataSet *, 4> extraTables{};
        bool createStatusBar = false;
        bool warnToSave = false;
        // Shows the main table's record count (updateToolBarNavigator).
        TsDBNavPanel *navPanel = nullptr;
    };
    void setFormGridViews(const TGridSetup &setup);
    TGridView *mainView() const { return m_mainView; }
    TDataSet *mainTable() const;
    // [0] the main view's dataset (or the table), [1]-[6] the views', [7]-[10] the extra tables.
    TDataSet *gridTable(int index) const;
    // The dialog's main group box, which grows with the window (extendFormSizes).
    void setDialog(QGroupBox *mainGroup) { m_mainGroup = mainGroup; }
    bool createsStatusBar() const { return m_createStatusBar; }

    // The window's own status bar: search text, sort status and filter panels.
    void createStatusBar();
    TStatusBar *statusBar() const { return m_statusBar; }
    void setStatusPanelText(int panel, const QString &text);

    // The main window's message panel (MainStatusBar): a non-empty message shows it, optionally
    // with a progress bar, and locks the window unless it is a message only; an empty one clears
    // it and undoes the lock. color is BGR; 0 keeps the panel's colours.
    void updateBottomMessagePanel(const QString &message, int color, bool progressBar,
                                  bool messageOnly);
    void updateBottomMessage(const QString &message);
    void updateBottomProgressPanel(int recNumber, int numberOfRecs);
    void updateBottomMessageOnlyPanel(const QString &message);

    // Freezes the window and the view while work is done, remembering the focused record by the
    // view's key fields; unlocking finds that record again (else the first) and frees everything.
    // The lock is not counted: locking a locked window only remembers the record again, and one
    // unlock undoes it.
    void lockForm(TGridView *view);
    void unLockForm(TGridView *view);

    void loadFormState(bool position, bool size);
    void saveFormState(bool position, bool size);
    int activeMonitorNumber() const;
    void extendFormSizes(int heightDiff, bool hideBottom);

    // Whether a changed record should be saved: false (and the edit cancelled) when it equals
    // originalRecord (RecordToText at the start of the edit) or the user says No.
    bool checkBeforePost(const QString &heading, const QString &originalRecord);
    // Tells the user when the table's current record is locked and hands the outcome to
    // setRecordReadOnly.
    void verifyRecodLock(TTable &table);
    // Posts the main table's edit when the named fields are filled (or none is named), else
    // cancels it; then posts `table` too unless the edit was cancelled.
    void updateGridData(TDataSet *table, const QString &field1, const QString &field2);
    // Makes the focused editor commit its value by moving the focus away and back.
    void resetActiveControl();
    void setActiveControl();
    void removeActiveControl();

    // The validation handlers the window gives its currency and date editors.
    void currValidate(TsCurrencyEdit &editor, TEditValidation &validation);
    void dateValidate(TsDateEdit &editor, TEditValidation &validation);

    // Shortcut commands.
    void dateStamp();
    // Prints the window's image (Ctrl+Shift+P).
    void printForm();
    void zubrintekMode();
    // The focused editor's selected text translated by the online service, in its place.
    void frenchTranslation();
    void englishTranslation();
    // Save and load the dialog's default values, preset slot 0 (Ctrl+Shift+S, Ctrl+Shift+L):
    // only a window with a dialog or tool-window border and a positive Tag, its preset number.
    void saveForm();
    void loadForm();
    // Opens the user guide at the help context of the focused control, else of the window (the
    // "HelpContext" property); F1, and the Help button of a dialog. Nothing without a context.
    void showHelp();

protected:
    // Hooks for descendants; empty here.
    virtual void processBeforeCreate() {}
    virtual void afterDataUpdate(TdbActionType) {}
    virtual void processAfterTranslate() {}
    virtual void updateScreenDetails(bool) {}
    virtual void checkRevisedRecords() {}
    virtual void setRecordReadOnly(bool) {}
    // The creation work a base for a kind of window adds, after " Created".
    virtual void afterCreate() {}

    // Runs on the first show only; a descendant calls the inherited one last.
    virtual void formShow();
    virtual void formClose(TCloseAction &action);
    // Remembers the bounds of a normal, sizeable window.
    virtual void formResize();
    // True when the key was used up.
    virtual bool formKeyPress(QKeyEvent *event);
    virtual void mainTableAfterPost();
    virtual void mainTableAfterDelete();
    virtual void mainTableAfterCancel();
    // Handles the private messages; a descendant handles its own and passes the rest on.
    virtual void appMessage(TAppMessage &message);

    // Restores the stored layouts of the views given to setFormGridViews. It runs there; a
    // window whose table opens later runs it again once the columns are there.
    void restoreGridLayouts();

    // Label colours (textColor) and the window colour; -1 leaves them. A label with Tag -1 keeps
    // its own colour.
    void applyFormColors(int formColor, int textColor);
    // The text domain of the window's texts.
    const char *textDomain() const;
    // Binds the key preview for a window that is not created through CreateForm.
    void setKeyPreview(bool on) { m_keyPreview = on; }

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    // A window shown before its lists were filled grows, about its centre, to what its controls
    // now need (within the screen), as it did on its first show.
    void growToShowControls();

private:
    friend class TKeyPreview;

    enum class TLockKey { Empty, NoRecord, MessageOnly, Value };

    void loaded();
    void addShortcuts();
    void placeOnFirstShow();
    void placeStatusBar();
    bool previewKey(QKeyEvent *event);
    bool dialogKey(QKeyEvent *event);
    QPushButton *defaultButton() const;
    QAbstractButton *cancelButton() const;
    void setCaret(int position);
    void deleteMainRecord();
    void recolor();
    void retranslate();
    void refreshData();
    // Grid layouts in GridIniFileName: the main view under the base name, view n under the base
    // name followed by n.
    void restoreGridViewLayout(TGridView *view, const QString &suffix);
    void storeGridViewLayouts() const;
    void rememberKey(TGridView *view, TDataSet *dataSet);
    void restoreKey(TGridView *view, TDataSet *dataSet);
    void holdWindow(TGridView *view, TDataSet *dataSet);
    void releaseWindow();
    void showMessagePanel(const QString &message, int color, bool progressBar, bool messageOnly);
    void clearMessagePanel(bool messageOnly);
    QString stateSection() const;

    QString m_baseFormName;
    bool m_created = false;
    bool m_keyPreview = false;
    bool m_showAtOnce = false;
    bool m_shownOnce = false;
    bool m_loaded = false;
    bool m_closing = false;
    bool m_updating = false;
    bool m_canClose = true;
    bool m_postClicked = false;
    bool m_warnToSave = false;
    bool m_createStatusBar = false;
    bool m_controlsHeldUntilShown = false;
    bool m_locked = false;
    int m_modalResult = 0;
    QEventLoop *m_modalLoop = nullptr;
    int m_designWidth = 0;
    int m_designHeight = 0;
    int m_top = 0;
    int m_left = 0;
    int m_width = 0;
    int m_height = 0;

    TLockKey m_lockKey = TLockKey::Empty;
    QVariantList m_lockKeyValues;
    QPointer<TGridView> m_heldView;
    QPointer<TDataSet> m_heldDataSet;

    QPointer<QWidget> m_activeControl;
    QLineEdit *m_hiddenEdit = nullptr;
    QString m_currErrorText;
    TStatusBar *m_statusBar = nullptr;
    QGroupBox *m_mainGroup = nullptr;

    TsToolBarPanel *m_toolBarPanel = nullptr;
    TsDBNavPanel *m_navPanel = nullptr;
    TDBFindDlg *m_searchForm = nullptr;
    TGridView *m_mainView = nullptr;
    std::array<TGridView *, 6> m_views{};
    TDataSet *m_table = nullptr;
    std::array<QPointer<TDataSet>, 11> m_gridTables{};
};

// Makes a window of class Form (its constructor reads the window definition) and runs its
// creation work; a window whose creation fails is freed.
template <typename Form, typename... Args>
Form *CreateForm(Args &&...args)
{
    auto form = std::make_unique<Form>(std::forward<Args>(args)...);
    form->create();
    return form.release();
}

}  // namespace qv
