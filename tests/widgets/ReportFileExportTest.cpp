/*
 * Runs ExportReportToChosenFile once for each row of SaveCases. Each row gets a fresh temporary
 * folder holding its old files, a report with its page count, a lambda in place of the file
 * chooser and recording message boxes. The test then checks the name offered to the user, the
 * kinds of boxes shown in order, and the exact set of files left in the folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/core/AtomicFile.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportExportFilters.h"
#include "framework/widgets/ReportFileExport.h"
#include "tests/support/RecordingMessageBoxes.h"

using namespace qv;

namespace {

// One save scenario: the inputs, the answer given to the replace question, and the expected
// result, boxes and files.
struct TSaveCase {
    const char *name;
    const char *filterKey;
    int pages;
    const char *chosenFile;               // in the folder; empty: the user cancels
    std::vector<const char *> oldFiles;   // each holding "old"
    bool chosenIsFolder;                  // a folder stands where the file is to go
    // What the recording boxes answer to a confirmation; it only matters in rows that expect one.
    int replaceAnswer;
    bool saved;
    std::vector<TMsgDlgType> boxes;
    // The folder's files afterwards, with "old" where the old content stays.
    std::vector<std::pair<const char *, bool>> filesAfter;
};

const TSaveCase SaveCases[] = {
    {"cancelled", "pdf", 1, "", {}, false, mrYes, false, {}, {}},
    {"new file", "pdf", 1, "Items.pdf", {}, false, mrYes, true, {}, {{"Items.pdf", false}}},
    {"replace refused keeps the old file", "pdf", 1, "Items.pdf", {"Items.pdf"}, false, mrNo,
     false, {TMsgDlgType::Confirmation}, {{"Items.pdf", true}}},
    {"replace accepted", "pdf", 1, "Items.pdf", {"Items.pdf"}, false, mrYes, true,
     {TMsgDlgType::Confirmation}, {{"Items.pdf", false}}},
    {"a write that fails is told and leaves no temporary file", "csv", 1, "Items.csv", {}, true,
     mrYes, false, {TMsgDlgType::Confirmation, TMsgDlgType::Error}, {}},
    {"a name typed without its type takes the format's", "pdf", 1, "Items", {"Items.pdf"}, false,
     mrNo, false, {TMsgDlgType::Confirmation}, {{"Items.pdf", true}}},
    {"pictures of a name typed without its type", "png", 2, "Items", {}, false, mrYes, true, {},
     {{"Items_1.png", false}, {"Items_2.png", false}}},
    {"a picture of a later page is not replaced unasked", "png", 2, "Items.png", {"Items_2.png"},
     false, mrNo, false, {TMsgDlgType::Confirmation}, {{"Items_2.png", true}}},
    {"pictures of every page", "png", 2, "Items.png", {"Items.png"}, false, mrNo, true, {},
     {{"Items.png", true}, {"Items_1.png", false}, {"Items_2.png", false}}},
};

TEST(ReportFileExport, SaveAsAsksForTheNameAndBeforeReplacingAndTellsFailures)
{
    for (const TSaveCase &c : SaveCases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        QString error;
        for (const char *old : c.oldFiles)
            ASSERT_TRUE(WriteFileAtomically(folder.filePath(QString::fromLatin1(old)), "old", error));
        // An empty chosenFile yields an empty path, which the chooser lambda returns as the user's
        // cancel.
        const QString chosen = *c.chosenFile ? folder.filePath(QString::fromLatin1(c.chosenFile))
                                             : QString();
        // A folder at the target path makes the write fail; that row expects a Confirmation box
        // first, then an Error box.
        if (c.chosenIsFolder) {
            ASSERT_TRUE(QDir().mkdir(chosen));
        }
        TPreparedReport report;
        // With two pages, the png rows expect one picture per page, named Items_1.png and
        // Items_2.png.
        for (int page = 0; page < c.pages; ++page) report.pages.push_back(TPreparedPage{50, 20, {}});
        QString offered;
        const TExportFileChooser realChooser = ExportFileChooser();
        // The lambda captures locals by reference, so it records the offered name and always
        // answers with this row's path.
        ExportFileChooser() = [&](QWidget *, const QString &offeredName, const QString &) {
            offered = offeredName;
            return chosen;
        };
        test::RecordingMessageBoxes boxes;
        boxes.confirmAnswer = c.replaceAnswer;
        const TReportExportFilter &filter =
            *FindReportExportFilter(QString::fromLatin1(c.filterKey));
        EXPECT_EQ(ExportReportToChosenFile(nullptr, report, filter), c.saved);
        // The real chooser is restored before any ASSERT can leave the loop, so no later code
        // calls a lambda whose captured locals are gone.
        ExportFileChooser() = realChooser;

        EXPECT_EQ(offered, QStringLiteral("Report.") + filter.suffix);
        std::vector<TMsgDlgType> shown;
        for (const auto &box : boxes.boxes) shown.push_back(box.type);
        EXPECT_EQ(shown, c.boxes);
        QStringList expectedFiles;
        for (const auto &[file, keepsOld] : c.filesAfter) {
            expectedFiles << QString::fromLatin1(file);
            QFile written(folder.filePath(QString::fromLatin1(file)));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << file;
            EXPECT_EQ(written.readAll() == "old", keepsOld) << file;
        }
        expectedFiles.sort();
        // Only regular files are listed, so a chosen folder is not counted, while a leftover
        // temporary file would break the match.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expectedFiles);
    }
}

}  // namespace
