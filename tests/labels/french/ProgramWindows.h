/*
 * A test fixture that lists every window of the program as a named opener, each taking a walk
 * callback that gets the opened widget. The openers use the fixture's `window` and `folder`. A
 * modeless window is found among the top-level widgets once its command returns, through
 * openWindowOf. A modal window blocks its opener inside its own event loop, so walkModal polls
 * from a timer for the active modal widget, walks it and closes it, which lets the opener return.
 * walkTableQuestions installs its question handler for the duration of the table checks and
 * removes it on any exit.
 */
#pragma once

#include "tests/labels/french/CatalogFixture.h"

#include "framework/core/Translation.h"
#include "framework/db/TableVerification.h"
#include "framework/update/WebUpdate.h"
#include "framework/widgets/dialogs/PlainTableQuestions.h"
#include "framework/widgets/dialogs/TMessageDialog.h"
#include "framework/widgets/dialogs/TdlgProgress.h"
#include "framework/widgets/grid/TDBFindDlg.h"
#include "framework/widgets/program/DatabaseBackupCommand.h"
#include "framework/widgets/program/TfrmSplash.h"
#include "framework/widgets/reports/TdlgReportMail.h"
#include "framework/widgets/reports/TfrmReportPreview.h"
#include "framework/widgets/update/TUpdateCheckWindow.h"
#include "framework/widgets/update/TUpdateWizard.h"
#include "labels/LabelTables.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qv::test {

using Walk = std::function<void(QWidget &)>;

// Every window the user can open, each opened from where the user opens it, over the main window
// and the format editor of the catalog fixture.
class ProgramWindows : public CatalogFixture {
protected:
    // Runs `open`, which shows a modal window, walks the window once it shows and hands it to
    // `close`, which closes it (rejected when not given).
    static void walkModal(const Walk &walk, const std::function<void()> &open,
                          const std::function<void(QWidget &)> &close = {})
    {
        // Stays false when open returns without any modal widget having shown, which the
        // expectation at the end reports.
        bool shown = false;
        // Only a callback fired from the modal window's own event loop can reach the window while
        // open blocks, so the timer checks every 5 ms.
        QTimer poll;
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // Before the modal loop starts there is no active modal widget, or it is not yet
            // visible; the poll waits for a later tick.
            if (!modal || !modal->isVisible())
                return;
            // Stopped before walking, so that each call walks only one modal window even if the
            // walk or the closing lets further ticks through.
            poll.stop();
            shown = true;
            walk(*modal);
            // Closing ends the modal loop so open returns; a window left open would keep the test
            // blocked.
            if (close)
                close(*modal);
            else if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        // Started before open, because open does not return until the window has closed.
        poll.start();
        open();
        poll.stop();
        EXPECT_TRUE(shown) << "no window opened";
    }

    // Returns the first visible top-level widget that casts to Window, or nullptr when there is
    // none.
    template <typename Window>
    static Window *openWindowOf()
    {
        for (QWidget *shown : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<Window *>(shown); window && window->isVisible())
                return window;
        return nullptr;
    }

    // Every window the program opens, each walked in the language selected.
    std::vector<std::pair<const char *, std::function<void(const Walk &)>>> windows()
    {
        return {
            {"main window",
             [this](const Walk &walk) {
                 // Walked first as it opens, then again while the backup group shows its folder
                 // chooser; the second click hides the chooser again.
                 walk(*window);
                 // The Setup tab's backup group shows its folder chooser on a click.
                 auto *backup =
                     window->findChild<QToolButton *>(QStringLiteral("btnBackupDataFiles"));
                 // A failed ASSERT_TRUE here returns from this lambda only.
                 ASSERT_TRUE(backup);
                 backup->click();
                 walk(*window);
                 backup->click();
             }},
            {"ribbon menus",
             [this](const Walk &walk) {
                 // Hidden buttons and buttons without a menu are skipped; each menu is hidden
                 // again before the next one pops up.
                 for (QToolButton *button : window->findChildren<QToolButton *>()) {
                     QMenu *menu = button->menu();
                     if (!menu || button->isHidden())
                         continue;
                     // popup does not block as exec would, so the menu is walked directly, opened
                     // just below its button.
                     menu->popup(button->mapToGlobal(QPoint(0, button->height())));
                     walk(*menu);
                     menu->hide();
                 }
             }},
            {"format editor",
             [this](const Walk &walk) {
                 TfrmLabelFormat &formats = openEditor();
                 walk(formats);
                 // Each of these editor commands is expected to open a modal window, which
                 // walkModal checks.
                 walkModal(walk, [&] { formats.ButtonClick(6030); });
                 walkModal(walk, [&] { formats.ButtonClick(3200); });
                 formats.close();
                 // Runs the deletions already posted with deleteLater, so the closed editor is
                 // destroyed before the next opener runs.
                 QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             }},
            {"find dialog",
             [this](const Walk &walk) {
                 window->ButtonClick(MainCommand::FindItem);
                 // The find dialog is modeless, so ButtonClick returns with it shown and it is
                 // looked up rather than walked through walkModal.
                 auto *find = openWindowOf<TDBFindDlg>();
                 ASSERT_TRUE(find);
                 walk(*find);
                 find->close();
             }},
            {"filter builder",
             [this](const Walk &walk) {
                 walkModal(walk, [&] { window->ButtonClick(MainCommand::FilterItems); });
             }},
            {"device preferences",
             [this](const Walk &walk) {
                 walkModal(walk, [&] { window->ButtonClick(MainCommand::DevicePreferences); });
             }},
            {"system preferences",
             [this](const Walk &walk) {
                 walkModal(walk, [&] { window->ButtonClick(MainCommand::SystemPreferences); });
             }},
            {"software preferences",
             [this](const Walk &walk) {
                 walkModal(walk, [&] { window->ButtonClick(MainCommand::SoftwarePreferences); });
             }},
            {"about box",
             [this](const Walk &walk) {
                 walkModal(walk, [&] { window->ButtonClick(MainCommand::About); });
             }},
            {"list report and its preview",
             [this](const Walk &walk) {
                 // The limits dialog is closed through its btnView button rather than rejected;
                 // the preview it leads to is then found among the top-level windows and deleted
                 // after its walk.
                 walkModal(
                     walk, [&] { window->ButtonClick(MainCommand::LabelListReport); },
                     [](QWidget &limits) {
                         limits.findChild<QPushButton *>(QStringLiteral("btnView"))->click();
                     });
                 auto *preview = openWindowOf<TfrmReportPreview>();
                 ASSERT_TRUE(preview);
                 walk(*preview);
                 delete preview;
             }},
            {"format list report limits",
             [this](const Walk &walk) {
                 walkModal(walk, [&] { window->ButtonClick(MainCommand::FormatListReport); });
             }},
            {"message boxes",
             [](const Walk &walk) {
                 // Each kind with buttons it is shown with; every button among them.
                 using enum TMsgDlgBtn;
                 const std::pair<TMsgDlgType, TMsgDlgButtons> boxes[] = {
                     {TMsgDlgType::Warning, Yes | No | Cancel},
                     {TMsgDlgType::Error, Abort | Retry | Ignore},
                     {TMsgDlgType::Information, OK | Help},
                     {TMsgDlgType::Confirmation, Yes | YesToAll | No | NoToAll},
                     {TMsgDlgType::Information, All | Close},
                 };
                 for (const auto &[type, buttons] : boxes) {
                     // Shown without a modal loop, so each box is walked directly; unique_ptr
                     // deletes it at the end of its pass, before the next box shows.
                     const std::unique_ptr<TMessageDialog> box(CreateMessageDialog(
                         _("Invalid Date"), _("Please wait"), type, buttons, TMsgDlgBtn::OK));
                     box->show();
                     walk(*box);
                 }
             }},
            {"input box",
             [](const Walk &walk) {
                 QString text;
                 walkModal(walk, [&] {
                     InputBoxDialog(text, _("Backup Directory"), _("Please wait"), 10, false,
                                    false);
                 });
             }},
            {"table questions", [](const Walk &walk) { walkTableQuestions(walk); }},
            {"backup window",
             [this](const Walk &walk) {
                 // The table-opened and 50 progress calls put the window into its mid-backup state
                 // before the walk; finish ends that state before the window is destroyed at the
                 // end of the scope.
                 TdlgProgress progress(window, folder.path(QStringLiteral("Backup/")), 3);
                 progress.show();
                 progress.afterTableOpen(QLatin1String(LabelsTableName));
                 progress.tableProgress(50);
                 walk(progress);
                 progress.finish();
             }},
            {"backup folder question",
             [](const Walk &walk) {
                 walkModal(walk, [] {
                     PlainBackupQuestions().askCreateFolder(_("Problem Creating Directory."));
                 });
             }},
            {"update check progress",
             [](const Walk &walk) {
                 // Constructing the check window is expected to show a QProgressDialog, which
                 // lives only as long as this scope.
                 const TUpdateCheckWindow checking;
                 walk(*openWindowOf<QProgressDialog>());
             }},
            {"report mail",
             [this](const Walk &walk) {
                 // QPointer turns null if the close and the deferred deletions that follow destroy
                 // the dialog; deleting a null pointer does nothing, so the last line frees the
                 // dialog only if it is still alive.
                 const QPointer<TdlgReportMail> mail = new TdlgReportMail(
                     window, TReportMail{QStringLiteral("Label List.pdf"), {}, {}, {}},
                     std::make_unique<QTemporaryDir>());
                 mail->show();
                 walk(*mail);
                 mail->close();
                 QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                 delete mail.data();
             }},
            {"update wizard",
             [this](const Walk &walk) {
                 // The function given returns an empty optional for every string it receives.
                 TsWebUpdate update(QStringLiteral("http://localhost/qv3/QV3.INF"),
                                    [](const QString &) { return std::optional<QByteArray>(); });
                 TUpdateWizard wizard(update, folder.path(QStringLiteral("install/")));
                 wizard.show();
                 walk(wizard);
             }},
            {"splash and login",
             [](const Walk &walk) {
                 // ShowSplash is expected to set frmSplash, which is walked; the login window is
                 // modal, and FreeSplash releases the splash afterwards.
                 ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
                 walk(*frmSplash);
                 walkModal(walk, [] { Login(); });
                 FreeSplash();
             }},
        };
    }

    // The questions of the start-up's table check: a table missing and one whose stored
    // structure differs from the program's, both answered No.
    static void walkTableQuestions(const Walk &walk)
    {
        // The handler is a local object, so the scope guard unregisters it on every exit, a failed
        // assertion included.
        PlainTableQuestions questions;
        SetTableQuestions(&questions);
        const auto restore = qScopeGuard([] { SetTableQuestions(nullptr); });
        const auto verify = [&](const QString &table, const GetDictionary &dictionary) {
            // The three flags start false for each table, so no answer given for one table carries
            // over to the next.
            bool createAll = false;
            bool restructureAll = false;
            bool changed = false;
            // walkModal rejects the question, which answers No; VerifyTable is then expected to
            // throw TableVerificationError.
            walkModal(walk, [&] {
                EXPECT_THROW(VerifyTable(createAll, restructureAll, changed, true, dictionary,
                                         DataNexus->dbApp, table, _("Label Format File"), nullptr),
                             TableVerificationError);
            });
        };
        // A table name the database is expected not to hold, with the formats definition as its
        // dictionary, so the question about the missing table is asked.
        verify(QStringLiteral("Missing"),
               [](TDatabase &, const QString &) { return std::optional(FormatsTableDef()); });
        // The real formats table against a definition with one extra field, copied from the last
        // and renamed Added, so the stored structure differs from the program's.
        verify(QLatin1String(FormatsTableName), [](TDatabase &, const QString &) {
            TTableDef changed = FormatsTableDef();
            changed.Fields.push_back(changed.Fields.back());
            changed.Fields.back().Name = QStringLiteral("Added");
            return std::optional(changed);
        });
    }
};

}  // namespace qv::test
