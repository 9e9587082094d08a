/*
 * Keeps the registry of open base windows, in creation and in activation order, which the base
 * windows update themselves, and runs the program-wide window operations over it. Broadcasts post
 * over a copy of the registry, newest first. RequestMainFormClose only sets a flag and leaves the
 * event loops; RunMainForm then ends the modal windows and closes the main window from outside any
 * nested loop.
 */
#include "framework/widgets/base/WindowRoutines.h"

#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/reports/TfrmReportPreview.h"
#include "framework/widgets/windows/TsBaseForm.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace qv {

QString CloseAllText;
bool CloseRefused = false;

namespace {

// A QPointer turns null when the main window is destroyed, so MainForm never hands out a deleted
// window.
QPointer<TsBaseForm> mainForm;
// Set by RequestMainFormClose and cleared by RunMainForm when it acts on it.
bool mainFormCloseRequested = false;
// Creation order, and the order in which the user last activated them (latest first).
QList<TsBaseForm *> openForms;
QList<TsBaseForm *> activationOrder;

template <typename Close>
void closeQuietly(Close close)
{
    try {
        close();
    } catch (...) {
        // One window that fails to close must not keep the others open.
    }
}

QLineEdit *lineEditOf(QWidget *widget)
{
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit;
    // A spin box edits through a QLineEdit child, which holds its text and selection.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(widget))
        return spin->findChild<QLineEdit *>();
    return nullptr;
}

void postToAll(int number, const TsBaseForm *skip = nullptr)
{
    // A copy, so windows registering or unregistering while messages are posted do not change this
    // round.
    const QList<TsBaseForm *> forms = openForms;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        if (*it != skip)
            PostAppMessage(*it, number);
    }
}

}  // namespace

TsBaseForm *MainForm()
{
    return mainForm;
}

void SetMainForm(TsBaseForm *form)
{
    mainForm = form;
}

QList<TsBaseForm *> ScreenForms()
{
    return openForms;
}

void RegisterForm(TsBaseForm *form)
{
    openForms.append(form);
}

void UnregisterForm(TsBaseForm *form)
{
    openForms.removeAll(form);
    activationOrder.removeAll(form);
}

void FormActivated(TsBaseForm *form)
{
    activationOrder.removeAll(form);
    activationOrder.prepend(form);
}

void CloseAllForms()
{
    CloseAllText = QStringLiteral("0");
    // Walked from the newest down to index 1, so the oldest window, the main one, is never closed
    // here; stay-on-top windows, which ChooseFormStyle gives to dialog frames, are skipped.
    QList<TsBaseForm *> forms = openForms;
    for (qsizetype i = forms.size() - 1; i >= 1; --i) {
        // Held by a QPointer because close may delete the window; the check afterwards then sees
        // null rather than a freed window.
        QPointer<TsBaseForm> form = forms[i];
        if (form && !(form->windowFlags() & Qt::WindowStaysOnTopHint)) {
            closeQuietly([&form] { form->close(); });
            // A window that kept itself open (a record it could not store) keeps the main
            // window open too, rather than going with it and taking the record along.
            if (form && form->isVisible())
                CloseRefused = true;
        }
    }
    CloseAllText = QStringLiteral("1");
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QPointer<TfrmReportPreview> preview = qobject_cast<TfrmReportPreview *>(window);
        if (preview && preview->isVisible())
            closeQuietly([&preview] { preview->close(); });
    }
    // Lets pending events from these closes run before the windows still open are listed.
    QCoreApplication::processEvents();
    CloseAllText = QStringLiteral("3");
    forms = openForms;
    for (qsizetype i = forms.size() - 1; i >= 1; --i)
        CloseAllText += QStringLiteral(" - ") + forms[i]->windowTitle();
    // Every window is top-level, so nothing is left to close in a frame window.
    CloseAllText.clear();
}

void EndModalWindows()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (!window->isVisible() || !window->isModal())
            continue;
        // done() rather than reject(): a dialog's own reject may ask something first.
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->done(QDialog::Rejected);
        else
            window->hide();
    }
}

void RequestMainFormClose()
{
    mainFormCloseRequested = true;
    // The flag is set before the loops are left, so that RunMainForm, once exec returns, knows
    // this exit asks for a close.
    QCoreApplication::exit(0);
    EndModalWindows();
}

void RunMainForm(TsBaseForm &mainForm)
{
    const QPointer<TsBaseForm> main(&mainForm);
    while (main && main->isVisible()) {
        if (!mainFormCloseRequested)
            QApplication::exec();
        // An exec that returned without a request means the program is ending some other way, so
        // the loop stops; otherwise the flag is cleared for the next request.
        if (!std::exchange(mainFormCloseRequested, false))
            return;
        // A box opened after the request was answered at once but may still be shown; left
        // there, it would refuse this close again and again.
        EndModalWindows();
        // If the main window refuses and stays visible, the loop runs exec again until the next
        // request.
        if (main)
            main->close();
    }
}

namespace {

TsBaseForm *findByCaption(const QString &caption)
{
    // Newest first, so among windows sharing a caption the latest opened is found.
    for (auto it = openForms.rbegin(); it != openForms.rend(); ++it) {
        if ((*it)->windowTitle() == caption)
            return *it;
    }
    return nullptr;
}

void bringToFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

bool FindFormByCaption(const QString &caption, bool bringToFrontToo)
{
    if (!mainForm)
        return false;
    TsBaseForm *form = findByCaption(caption);
    if (!form)
        return false;
    if (bringToFrontToo)
        bringToFront(form);
    return true;
}

TsBaseForm *ShowFormByCaption(const std::function<TsBaseForm *()> &createForm,
                              const QString &caption)
{
    QPointer<TsBaseForm> main = mainForm;
    if (!main)
        return nullptr;
    // The guard re-enables the main window on every way out, including an exception from
    // createForm, and only if it still exists.
    const auto reenable = qScopeGuard([&main] {
        if (main)
            main->setEnabled(true);
    });
    main->setEnabled(false);
    if (TsBaseForm *form = findByCaption(caption)) {
        bringToFront(form);
        return form;
    }
    TsBaseForm *form = createForm();
    form->setWindowTitle(caption);
    return form;
}

TsBaseForm *GetActiveWorkForm()
{
    // A window activated last but now hidden is passed over for the next one in activation order;
    // a window never activated is never returned.
    for (TsBaseForm *form : std::as_const(activationOrder)) {
        if (form->isVisible())
            return form;
    }
    return nullptr;
}

QObject *GetActiveWorkFormHandle()
{
    if (TsBaseForm *form = GetActiveWorkForm())
        return form;
    return QCoreApplication::instance();
}

void PostMessageToForms(int number, bool includeMain, qintptr wParam, qintptr lParam)
{
    if (!mainForm)
        return;
    const QList<TsBaseForm *> forms = openForms;
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
        if (includeMain || *it != mainForm)
            PostAppMessage(*it, number, wParam, lParam);
    }
}

void BroadcastDataRefresh()
{
    postToAll(WM_REFRESHDATA);
}

void BroadcastLanguageChange()
{
    if (!mainForm)
        return;
    postToAll(WM_RETRANSLATE);
    // Report previews are not registered base windows, so they are found among the top-level
    // widgets; WM_SORTSTATUS goes to the main window after all of them.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmReportPreview *>(window))
            PostAppMessage(window, WM_RETRANSLATE);
    PostAppMessage(mainForm, WM_SORTSTATUS);
}

void BroadcastSkinChange()
{
    if (!mainForm)
        return;
    postToAll(WM_RECOLOR);
}

void SafeFocus(QWidget *control)
{
    if (!control || !control->isEnabled() || !control->isVisible() ||
        control->focusPolicy() == Qt::NoFocus)
        return;
    try {
        control->setFocus(Qt::OtherFocusReason);
    } catch (...) {
        // A control that cannot take the focus simply keeps without it.
    }
}

void PasteToFocusedControl(const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    // The clipboard keeps the text afterwards; when the focused control is not a text editor, the
    // text is only copied.
    QGuiApplication::clipboard()->setText(text);
    if (QLineEdit *edit = lineEditOf(focus))
        edit->paste();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        plain->paste();
    } else if (auto *rich = qobject_cast<QTextEdit *>(focus)) {
        rich->paste();
    }
}

QString GetFocusedSelectedText()
{
    QWidget *focus = QApplication::focusWidget();
    // With no focused control every cast yields null, and an empty string comes back.
    if (QLineEdit *edit = lineEditOf(focus))
        return edit->selectedText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return plain->textCursor().selectedText();
    if (auto *rich = qobject_cast<QTextEdit *>(focus))
        return rich->textCursor().selectedText();
    return QString();
}

void ReplaceSelectedText(QWidget *control, const QString &text)
{
    if (QLineEdit *edit = lineEditOf(control)) {
        if (!edit->isReadOnly())
            edit->insert(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        if (!plain->isReadOnly())
            plain->textCursor().insertText(text);
    } else if (auto *rich = qobject_cast<QTextEdit *>(control)) {
        if (!rich->isReadOnly())
            rich->textCursor().insertText(text);
    }
}

}  // namespace qv
