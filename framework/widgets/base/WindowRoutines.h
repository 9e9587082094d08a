#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>

class QObject;
class QWidget;

namespace qv {

class TsBaseForm;

// The main window; null until the main window sets itself.
TsBaseForm *MainForm();
void SetMainForm(TsBaseForm *form);

// The open base windows, oldest first.
QList<TsBaseForm *> ScreenForms();
// Kept up to date by the base window itself.
void RegisterForm(TsBaseForm *form);
void UnregisterForm(TsBaseForm *form);
void FormActivated(TsBaseForm *form);

// The stage of a running CloseAllForms ("0" ... "3 - caption - caption"), empty otherwise.
extern QString CloseAllText;
// Set by a window that refuses to close while CloseAllForms runs.
extern bool CloseRefused;

// Closes every window but the oldest (the main window) in stages, the normal windows first, then
// the report previews; an error while closing one window is ignored and the next one is tried.
void CloseAllForms();

// Ends every open modal window as Esc would: the window is hidden and its event loop returns.
void EndModalWindows();
// Closes the main window as the user would, but never from inside another event loop: the open
// modal windows are ended, every event loop is left so the code waiting on them finishes with
// the main window still there, and RunMainForm closes it from the top.
void RequestMainFormClose();
// Runs the program's event loop until the main window has closed; a close the window refuses
// runs it on.
void RunMainForm(TsBaseForm &mainForm);

// Captions are compared exactly. False without a main window or a match; a match is brought to
// the front when asked.
bool FindFormByCaption(const QString &caption, bool bringToFront);
// The open window with that caption, brought to the front; else a new one from createForm with
// that caption. Nothing without a main window, which is disabled meanwhile.
TsBaseForm *ShowFormByCaption(const std::function<TsBaseForm *()> &createForm,
                              const QString &caption);

// The window commands act on: the base window the user activated last that is still shown. It
// stays the same while the program is in the background.
TsBaseForm *GetActiveWorkForm();
// That window as a message target, or the application object when there is none.
QObject *GetActiveWorkFormHandle();

// Posts to every open window, newest first; the main window only when includeMain is set.
void PostMessageToForms(int number, bool includeMain, qintptr wParam = 0, qintptr lParam = 0);
// WM_REFRESHDATA to every open window, newest first.
void BroadcastDataRefresh();
// WM_RETRANSLATE to every open window and report preview, then WM_SORTSTATUS to the main window.
void BroadcastLanguageChange();
// WM_RECOLOR to every open window.
void BroadcastSkinChange();

// Gives the control the focus when it exists, is enabled and shown and can take it; errors on
// the way are ignored.
void SafeFocus(QWidget *control);
// Pastes the text into the focused control, through the clipboard.
void PasteToFocusedControl(const QString &text);
// The selected text of the focused control.
QString GetFocusedSelectedText();
// Puts the text in place of the control's selection, without going through the clipboard; a
// read-only control, or one that is not a text editor, is left as it is.
void ReplaceSelectedText(QWidget *control, const QString &text);

}  // namespace qv
