/*
 * Walks every window the program opens, once in French and once in English, and collects the texts
 * each shows. It fails when a French text equals the English text at the same place, unless it is
 * data or a catalog gives it as its own French. FrenchCatalogs reads the French .mo files
 * directly, and isData filters out names and letterless texts. windows() lists named openers that
 * each hand their windows to a Walk callback, and walkModal drives modal windows from a polling
 * timer. walkIn gathers one list of texts per entry of windows(), so the test can pair the two
 * languages by index.
 */
#include "tests/labels_french/CatalogFixture.h"
#include "tests/labels_french/VisibleTexts.h"

#include "framework/core/MessageCatalog.h"
#include "framework/core/Translation.h"
#include "framework/db/TableVerification.h"
#include "framework/update/WebUpdate.h"
#include "framework/widgets/DatabaseBackupCommand.h"
#include "framework/widgets/FormTranslation.h"
#include "framework/widgets/PlainTableQuestions.h"
#include "framework/widgets/ReportMail.h"
#include "framework/widgets/ReportPreviewWindow.h"
#include "framework/widgets/TFindDialog.h"
#include "framework/widgets/TMessageDialog.h"
#include "framework/widgets/TdlgProgress.h"
#include "framework/widgets/TfrmSplash.h"
#include "framework/widgets/UpdateCheckWindow.h"
#include "framework/widgets/UpdateWizard.h"
#include "labels/LabelTables.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace qv::test {
namespace {

// The French catalogs the build wrote, read apart from the program's own lookups: a text shown
// the same in both languages is translated only when a catalog says its French is its English.
class FrenchCatalogs {
public:
    // Loads one catalog per text domain, adding each as a new element and loading into it in
    // place.
    FrenchCatalogs()
    {
        for (const char *domain : {ProductTextDomain, FrameworkTextDomain, RuntimeTextDomain})
            m_catalogs.emplace_back().load(QStringLiteral(QV_LOCALE_DIR "/fr/LC_MESSAGES/%1.mo")
                                               .arg(QLatin1String(domain)));
    }

    // True when any of the catalogs maps the text's UTF-8 to the text itself. For example, an
    // entry giving "Version" as the French for "Version" makes that text count as translated.
    bool frenchIsEnglish(const QString &text) const
    {
        const QByteArray original = text.toUtf8();
        return std::ranges::any_of(m_catalogs, [&](const MessageCatalog &catalog) {
            return catalog.lookup(original) == text;
        });
    }

private:
    std::vector<MessageCatalog> m_catalogs;
};

// What the windows show that is the user's data or the machine's, the same in every language:
// the formats of the fixture, the names of the program and its maker, the version shown with its
// word (the same in French) and the name of a mailed report's file; in lists and grid column captions also the label tables'
// field and index names.
bool isData(const ShownText &shown)
{
    // A text with no letter at all, such as "50 %" or "4711", is counted as data and never
    // checked.
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    static const QSet<QString> data = {QStringLiteral("Quorvel"), QStringLiteral("Zubrintek"),
                                       QStringLiteral("Shelf"), QStringLiteral("Small"),
                                       QStringLiteral("Version 3.02"),
                                       QStringLiteral("Label List.pdf")};
    // Built once, on the first call, from the field and index names of the three label tables.
    static const QSet<QString> names = [] {
        QSet<QString> all;
        for (const TTableDef &table : {DefaultsTableDef(), LabelsTableDef(), FormatsTableDef()}) {
            for (const TFieldDef &field : table.Fields) all.insert(field.Name);
            // The label list offers its orders by their index names.
            for (const TIndexDef &index : table.Indexes) all.insert(index.Name);
        }
        return all;
    }();
    // Field and index names are exempt only in list items and grid column captions. The same name
    // on a button is still checked.
    const bool listed = shown.where.endsWith(QLatin1String(".item")) ||
                        shown.where.endsWith(QLatin1String(".column"));
    return !shown.text.contains(letter) || data.contains(shown.text) ||
           (listed && names.contains(shown.text));
}

using Walk = std::function<void(const QWidget &)>;

class FrenchWalk : public CatalogFixture {
protected:
    // Runs `open`, which shows a modal window, walks the window once it shows and hands it to
    // `close`, which closes it (rejected when not given).
    static void walkModal(const Walk &walk, const std::function<void()> &open,
                          const std::function<void(QWidget &)> &close = {})
    {
        // Set by the timer once a modal window has been handled. If open returns without one, the
        // expectation below fails.
        bool shown = false;
        QTimer poll;
        // Started before open() because open() blocks in the modal window's event loop. Only the
        // timer's ticks inside that loop can reach the window.
        poll.setInterval(5);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            // Stopped first so no later tick walks or closes the same window again.
            poll.stop();
            shown = true;
            walk(*modal);
            // Closing the modal window ends its event loop, which lets open() return.
            if (close)
                close(*modal);
            else if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        poll.start();
        open();
        // Stopped in case open() returned without a modal window, so the timer cannot fire during
        // later entries.
        poll.stop();
        EXPECT_TRUE(shown) << "no window opened";
    }

    // Finds windows opened without a modal loop: the first visible top-level widget of the type,
    // or null.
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
        // Each entry is a name and an opener. The test pairs the French and English walks by
        // position, so both walks must run the same list.
        return {
            {"main window", [this](const Walk &walk) { walk(*window); }},
            {"format editor",
             [this](const Walk &walk) {
                 TfrmLabelFormat &formats = openEditor();
                 walk(formats);
                 walkModal(walk, [&] { formats.ButtonClick(6030); });
                 walkModal(walk, [&] { formats.ButtonClick(3200); });
                 formats.close();
                 // Processes pending deferred deletions so the closed editor is gone before the
                 // next entry opens its windows.
                 QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             }},
            {"find dialog",
             [this](const Walk &walk) {
                 window->ButtonClick(1100);
                 auto *find = openWindowOf<TDBFindDlg>();
                 // An assertion inside the lambda ends only this entry, not the whole walk.
                 ASSERT_TRUE(find);
                 walk(*find);
                 find->close();
             }},
            {"filter builder",
             [this](const Walk &walk) { walkModal(walk, [&] { window->ButtonClick(1500); }); }},
            {"device preferences",
             [this](const Walk &walk) { walkModal(walk, [&] { window->ButtonClick(8100); }); }},
            {"system preferences",
             [this](const Walk &walk) { walkModal(walk, [&] { window->ButtonClick(8200); }); }},
            {"software preferences",
             [this](const Walk &walk) { walkModal(walk, [&] { window->ButtonClick(8300); }); }},
            {"about box",
             [this](const Walk &walk) { walkModal(walk, [&] { window->ButtonClick(9997); }); }},
            {"list report and its preview",
             [this](const Walk &walk) {
                 walkModal(
                     walk, [&] { window->ButtonClick(1210); },
                     [](QWidget &limits) {
                         // Closes the limits window through its btnView button rather than by
                         // rejecting it, so the report goes on to its preview window.
                         limits.findChild<QPushButton *>(QStringLiteral("btnView"))->click();
                     });
                 auto *preview = openWindowOf<TfrmReportPreview>();
                 ASSERT_TRUE(preview);
                 walk(*preview);
                 // Deleted so the preview is no longer a top-level widget that a later lookup
                 // could find.
                 delete preview;
             }},
            {"message boxes",
             [](const Walk &walk) {
                 const TMsgDlgButtons every = TMsgDlgButtons::fromInt(0xfff);
                 for (const TMsgDlgType type :
                      {TMsgDlgType::Warning, TMsgDlgType::Error, TMsgDlgType::Information,
                       TMsgDlgType::Confirmation}) {
                     // One box per dialog type, all with the same texts and button set. Each box
                     // is freed at the end of its iteration.
                     const std::unique_ptr<TMessageDialog> box(CreateMessageDialog(
                         _("Invalid Date"), _("Please wait"), type, every, TMsgDlgBtn::OK));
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
                 TdlgProgress progress(window, folder.path(QStringLiteral("Backup/")), 3);
                 progress.show();
                 // Fed a table name and a progress value so the window shows its progress texts
                 // when walked.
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
                 // Kept alive while its progress dialog, found among the top-level widgets, is
                 // walked.
                 const TUpdateCheckWindow checking;
                 walk(*openWindowOf<QProgressDialog>());
             }},
            {"report mail",
             [this](const Walk &walk) {
                 // The QPointer becomes null if closing deletes the dialog. The explicit delete
                 // then acts only if it still exists, because deleting null does nothing.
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
                 // The fetch function yields no data for any address.
                 TsWebUpdate update(QStringLiteral("http://localhost/qv3/QV3.INF"),
                                    [](const QString &) { return std::optional<QByteArray>(); });
                 TUpdateWizard wizard(update, folder.path(QStringLiteral("install/")));
                 wizard.show();
                 walk(wizard);
             }},
            {"splash and login",
             [](const Walk &walk) {
                 ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
                 walk(*frmSplash);
                 // Login runs modally while the splash is still up, and the splash is freed only
                 // afterwards.
                 walkModal(walk, [] { Login(); });
                 FreeSplash();
             }},
        };
    }

    // The questions of the start-up's table check: a table missing and one whose stored
    // structure differs from the program's, both answered No.
    static void walkTableQuestions(const Walk &walk)
    {
        PlainTableQuestions questions;
        // Installed globally so VerifyTable asks its questions through these plain dialogs. The
        // scope guard uninstalls them even if a throw leaves early.
        SetTableQuestions(&questions);
        const auto restore = qScopeGuard([] { SetTableQuestions(nullptr); });
        const auto verify = [&](const QString &table, const GetDictionary &dictionary) {
            bool createAll = false;
            bool restructureAll = false;
            bool changed = false;
            // The question is walked and then rejected, and VerifyTable is expected to throw once
            // it is refused.
            walkModal(
                walk,
                [&] {
                    EXPECT_THROW(VerifyTable(createAll, restructureAll, changed, true, dictionary,
                                             DataNexus->dbApp, table, _("Label Format File"),
                                             nullptr),
                                 TableVerificationError);
                });
        };
        // A table named "Missing" is given the formats definition, so the check finds it absent
        // and asks about creating it.
        verify(QStringLiteral("Missing"),
               [](TDatabase &, const QString &) { return std::optional(FormatsTableDef()); });
        verify(QLatin1String(FormatsTableName), [](TDatabase &, const QString &) {
            TTableDef changed = FormatsTableDef();
            // Repeats the last field under the name "Added", so the program's definition has one
            // field more than the stored table.
            changed.Fields.push_back(changed.Fields.back());
            changed.Fields.back().Name = QStringLiteral("Added");
            return std::optional(changed);
        });
    }

    // Walks every window in the given language.
    std::vector<ShownTexts> walkIn(int language)
    {
        // Each walk starts from a fresh main window in the chosen language and closes it at the
        // end, so the second walk does not reuse the first walk's windows.
        selectLanguage(language);
        openWindow().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        std::vector<ShownTexts> walked;
        for (const auto &[name, open] : windows()) {
            SCOPED_TRACE(name);
            ShownTexts &texts = walked.emplace_back();
            // A window and the modal windows it opens add to one entry. For example, the format
            // editor's entry holds the editor's texts and those of its two modal windows.
            open([&texts](const QWidget &shown) {
                for (ShownText &text : VisibleTexts(shown)) texts.push_back(std::move(text));
            });
        }
        closeWindow();
        return walked;
    }
};

// Started in French on an empty data folder, every window shows each of its texts in French,
// unless its French is its English (a catalog entry says so) or it is data.
TEST_F(FrenchWalk, EveryWindowShowsItsTextsInFrench)
{
    // Language 2 gives the French walk and language 1 the English one.
    const std::vector<ShownTexts> french = walkIn(2);
    const std::vector<ShownTexts> english = walkIn(1);
    ASSERT_EQ(english.size(), french.size());
    const FrenchCatalogs catalogs;
    QStringList untranslated;
    // Called only for the names, in the same order the walks used. Its openers are not run.
    const auto names = windows();
    for (std::size_t w = 0; w < english.size(); ++w) {
        const char *name = names[w].first;
        // The same control may show more or fewer texts in French (a status told in other
        // words), so texts are matched by where they show.
        QSet<QString> shownInEnglish;
        // Keys join the place and the text, so a French text is flagged only if English showed the
        // very same text at the same place.
        for (const ShownText &en : english[w]) shownInEnglish.insert(en.where + u'\n' + en.text);
        for (const ShownText &fr : french[w])
            if (shownInEnglish.contains(fr.where + u'\n' + fr.text) && !isData(fr) &&
                !catalogs.frenchIsEnglish(fr.text))
                untranslated << QStringLiteral("%1 / %2: \"%3\"")
                                    .arg(QLatin1String(name), fr.where, fr.text);
    }
    // The same text can be flagged more than once in a window, for example once from each of the
    // four message boxes.
    untranslated.removeDuplicates();
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.size() << " texts untranslated:\n"
                                        << untranslated.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace qv::test
