/*
 * Checks how ExportReportToChosenFile saves a report. It asks a chooser for a name, asks before
 * replacing existing files, reports failed writes with an error box, and writes either one file or
 * one numbered picture per page. The table-driven test fills a temporary folder with "old" files
 * and puts its own function behind the ExportFileChooser() hook. It records the message boxes,
 * then compares the return value, the offered name, the boxes and the folder listing. The second
 * test exports a 1000-page report in six formats, clicks Cancel on the progress dialog after half
 * a second, and checks that the folder is left as it was.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "framework/core/AtomicFile.h"
#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportExportFilters.h"
#include "framework/widgets/reports/ReportFileExport.h"
#include "tests/support/RecordingMessageBoxes.h"

using namespace qv;

namespace {

// One row of the save table: the format key, the page count, what the chooser answers, the files
// present beforehand, the answer to the replace question, and the expected outcome.
struct TSaveCase {
    const char *name;
    const char *filterKey;
    int pages;
    const char *chosenFile;              // in the folder; empty: the user cancels
    std::vector<const char *> oldFiles;  // each holding "old"
    bool chosenIsFolder;                 // a folder stands where the file is to go
    // The answer, mrYes or mrNo, that the recorded confirmation box gives.
    int replaceAnswer;
    // The expected return value of ExportReportToChosenFile.
    bool saved;
    // The types of the boxes shown, in the order they appear.
    std::vector<TMsgDlgType> boxes;
    // The folder's files afterwards, with "old" where the old content stays.
    std::vector<std::pair<const char *, bool>> filesAfter;
};

// For png of two pages the written names are numbered, so an existing Items.png is left alone
// unasked. If Items_2.png exists and the answer is No, Items_1.png is not written either, so the
// question comes before any page is written.
const TSaveCase SaveCases[] = {
    {"cancelled", "pdf", 1, "", {}, false, mrYes, false, {}, {}},
    {"new file", "pdf", 1, "Items.pdf", {}, false, mrYes, true, {}, {{"Items.pdf", false}}},
    {"replace refused keeps the old file",
     "pdf",
     1,
     "Items.pdf",
     {"Items.pdf"},
     false,
     mrNo,
     false,
     {TMsgDlgType::Confirmation},
     {{"Items.pdf", true}}},
    {"replace accepted",
     "pdf",
     1,
     "Items.pdf",
     {"Items.pdf"},
     false,
     mrYes,
     true,
     {TMsgDlgType::Confirmation},
     {{"Items.pdf", false}}},
    {"a write that fails is told and leaves no temporary file",
     "csv",
     1,
     "Items.csv",
     {},
     true,
     mrYes,
     false,
     {TMsgDlgType::Confirmation, TMsgDlgType::Error},
     {}},
    {"a name typed without its type takes the format's",
     "pdf",
     1,
     "Items",
     {"Items.pdf"},
     false,
     mrNo,
     false,
     {TMsgDlgType::Confirmation},
     {{"Items.pdf", true}}},
    {"pictures of a name typed without its type",
     "png",
     2,
     "Items",
     {},
     false,
     mrYes,
     true,
     {},
     {{"Items_1.png", false}, {"Items_2.png", false}}},
    {"a picture of a later page is not replaced unasked",
     "png",
     2,
     "Items.png",
     {"Items_2.png"},
     false,
     mrNo,
     false,
     {TMsgDlgType::Confirmation},
     {{"Items_2.png", true}}},
    {"pictures of every page",
     "png",
     2,
     "Items.png",
     {"Items.png"},
     false,
     mrNo,
     true,
     {},
     {{"Items.png", true}, {"Items_1.png", false}, {"Items_2.png", false}}},
};

TEST(ReportFileExport, SaveAsAsksForTheNameAndBeforeReplacingAndTellsFailures)
{
    // Each case gets its own temporary folder, removed when the iteration ends.
    for (const TSaveCase &c : SaveCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QString error;
        for (const char *old : c.oldFiles)
            ASSERT_TRUE(
                WriteFileAtomically(folder.filePath(QString::fromLatin1(old)), "old", error));
        // An empty chosenFile gives a null QString, which the chooser returns to mean the dialog
        // was cancelled.
        const QString chosen =
            *c.chosenFile ? folder.filePath(QString::fromLatin1(c.chosenFile)) : QString();
        // A directory at the chosen path makes the target exist, so the replace question is asked,
        // while the write itself fails with an error box.
        if (c.chosenIsFolder) {
            ASSERT_TRUE(QDir().mkdir(chosen));
        }
        TPreparedReport report;
        // Only the number of pages matters here, since it decides how many picture files are
        // named.
        for (int page = 0; page < c.pages; ++page)
            report.pages.push_back(TPreparedPage{50, 20, {}});
        QString offered;
        // ExportFileChooser() returns a reference to the hook the export calls. The real chooser
        // is kept here and put back right after the export.
        const TExportFileChooser realChooser = ExportFileChooser();
        // Records the name offered to the user and answers with the case's path.
        ExportFileChooser() = [&](QWidget *, const QString &offeredName, const QString &) {
            offered = offeredName;
            return chosen;
        };
        // Collects the boxes the export shows; confirmAnswer is what a confirmation answers.
        test::RecordingMessageBoxes boxes;
        boxes.confirmAnswer = c.replaceAnswer;
        // Each key in the table must name a known filter, because the result is dereferenced
        // directly.
        const TReportExportFilter &filter =
            *FindReportExportFilter(QString::fromLatin1(c.filterKey));
        EXPECT_EQ(ExportReportToChosenFile(nullptr, report, filter), c.saved);
        ExportFileChooser() = realChooser;

        // Checked in every case, the cancelled one included: the offered name is always "Report."
        // plus the filter's suffix, e.g. "Report.pdf".
        EXPECT_EQ(offered, QStringLiteral("Report.") + filter.suffix);
        std::vector<TMsgDlgType> shown;
        for (const auto &box : boxes.boxes) shown.push_back(box.type);
        EXPECT_EQ(shown, c.boxes);
        QStringList expectedFiles;
        for (const auto &[file, keepsOld] : c.filesAfter) {
            expectedFiles << QString::fromLatin1(file);
            QFile written(folder.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file;
            // keepsOld true means the content is still exactly "old"; false means the export
            // rewrote the file.
            EXPECT_EQ(written.readAll() == "old", keepsOld) << file;
        }
        expectedFiles.sort();
        // The folder must hold exactly the listed files. Both lists are sorted by name before they
        // are compared.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expectedFiles);
    }
}

// 100,000 items of a list, 100 to a page, each a row of an item number, a code and a description.
std::shared_ptr<const TPreparedReport> HundredThousandItems()
{
    auto report = std::make_shared<TPreparedReport>();
    for (int page = 0; page < 1000; ++page) report->pages.push_back(TPreparedPage{216, 279, {}});
    // item / 100 picks the page and item % 100 the row. For example, item 12345 goes on page 123,
    // row 45, with top 10 + 450 = 460. The three columns start at left 10, 160 and 310.
    for (int item = 0; item < 100000; ++item) {
        const QString texts[] = {QString::number(item + 1), QStringLiteral("IC%1").arg(item),
                                 QStringLiteral("Item number %1").arg(item)};
        for (int column = 0; column < 3; ++column) {
            auto memo = std::make_unique<TMemoView>();
            memo->setLeft(10 + 150 * column);
            memo->setTop(10 + 10 * (item % 100));
            memo->setWidth(150);
            memo->setHeight(10);
            memo->setText(texts[column]);
            report->pages[size_t(item / 100)].objects.push_back(std::move(memo));
        }
    }
    return report;
}

// A long export shows how far it has come within half a second, and Cancel stops it there: no
// file is left, and a file it was to replace stays as it was.
TEST(ReportFileExport, ALongExportShowsItsProgressAndCancelLeavesNoFile)
{
    // Built once and shared by all twelve runs: six formats, each with and without a file to
    // replace.
    const auto report = HundredThousandItems();
    for (const char *key : {"pdf", "html", "xlsx", "docx", "csv", "png"}) {
        const TReportExportFilter &filter = *FindReportExportFilter(QString::fromLatin1(key));
        for (const bool replacing : {false, true}) {
            SCOPED_TRACE(std::string(key) + (replacing ? ", replacing a file" : ""));
            QTemporaryDir folder;
            const QString chosen = folder.filePath(QStringLiteral("Items.") + filter.suffix);
            // Pictures of several pages go to numbered names.
            const QString replaced = ReportExportPaths(filter, *report, chosen).front();
            QString error;
            if (replacing) {
                ASSERT_TRUE(WriteFileAtomically(replaced, "old", error));
            }
            const TExportFileChooser realChooser = ExportFileChooser();
            ExportFileChooser() = [&](QWidget *, const QString &, const QString &) {
                return chosen;
            };
            test::RecordingMessageBoxes boxes;
            boxes.confirmAnswer = mrYes;
            QString shownStep;
            bool shown = false;
            QElapsedTimer clock;
            // Fires after 500 ms while the export is running, so it only runs if the export keeps
            // handling events. It finds the visible window named dlgExportProgress, records its
            // step label and clicks its Cancel button. If no such window is visible, shown stays
            // false.
            QTimer::singleShot(500, [&] {
                for (QWidget *window : QApplication::topLevelWidgets()) {
                    if (window->objectName() != "dlgExportProgress" || !window->isVisible())
                        continue;
                    shown = true;
                    shownStep = window->findChild<QLabel *>("lbStep")->text();
                    window->findChild<QPushButton *>("btnCancel")->click();
                }
            });
            clock.start();
            // A cancelled export returns false.
            EXPECT_FALSE(ExportReportToChosenFile(nullptr, *report, filter));
            ExportFileChooser() = realChooser;
            // More than 500 ms elapsed means the timer fired while the export was still running,
            // so Cancel stopped a live export.
            EXPECT_GT(clock.elapsed(), 500) << "the export outlasts half a second";
            EXPECT_TRUE(shown);
            // The step reads either "Page n of 1000" or "Row n of" a six-digit count, e.g. "Page
            // 37 of 1000" or "Row 4200 of 100000".
            EXPECT_TRUE(shownStep.contains(
                QRegularExpression(QStringLiteral("^(Page \\d+ of 1000|Row \\d+ of \\d{6})$"))))
                << shownStep.toStdString();
            // The only box expected is the replace question, and only when replacing. Cancelling
            // adds no error box.
            EXPECT_EQ(boxes.boxes.size(), replacing ? 1u : 0u) << "a stopped export is no failure";
            // Hidden entries are listed too, so any leftover temporary file, hidden or not, makes
            // the comparison fail.
            const QStringList left =
                QDir(folder.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            EXPECT_EQ(left,
                      replacing ? QStringList{QFileInfo(replaced).fileName()} : QStringList());
            if (replacing) {
                QFile old(replaced);
                ASSERT_TRUE(old.open(QIODevice::ReadOnly));
                EXPECT_EQ(old.readAll(), "old");
            }
            // Runs pending deferred deletions before the next run, so widgets scheduled for
            // deletion do not stay among the top-level windows the next timer scans.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

}  // namespace
