/*
 * Tests each export filter that FindReportExportFilter gives for a key against one three-page item
 * list. A file written by the filter is read back by an external Python reader, run with the
 * format's kind and the written paths, and its output is compared with the report's texts, rows or
 * picture sizes. ReportExportPaths gives the files a filter writes for a report. Further tests
 * follow the progress steps through a TWorkProgress subclass that can stop the work, and check
 * that a write stopped or cut short by a file-size limit leaves the existing file as it was, with
 * nothing beside it.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cmath>
#include <limits>
#include <tuple>

#include "TestReports.h"
#include "framework/core/AtomicFile.h"
#include "framework/core/WorkProgress.h"
#include "framework/report/MemoView.h"
#include "framework/report/Report.h"
#include "framework/report/ReportExportFilters.h"
#include "framework/report/ReportPreparation.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ShapeView.h"
#include "tests/support/FileSizeLimit.h"

using namespace qv;

namespace {

// Names with accents, ligatures, a semicolon and double quotes, which each format must encode and
// separate correctly.
const QStringList ItemNames = {QStringLiteral("Crème brûlée"),
                               QStringLiteral("Pâté; maison"),
                               QStringLiteral("Bœuf \"haché\""),
                               QStringLiteral("Café au lait"),
                               QStringLiteral("Thé glacé"),
                               QStringLiteral("Noël épicé"),
                               QStringLiteral("Œufs")};
const QString Title = QStringLiteral("Liste des étiquettes");
constexpr double PageWidthMm = 100;
constexpr double PageHeightMm = 60;

// A list of seven items over three pages of three rows, each page headed by the title, the name
// column's heading and a line: the memos' texts in two columns, the title above the first.
std::shared_ptr<const TPreparedReport> ItemListReport()
{
    TReport report;
    TReportPage &page = report.addPage();
    page.setPaperWidth(PageWidthMm);
    page.setPaperHeight(PageHeightMm);
    page.setTopMargin(5);
    page.setBottomMargin(5);
    // The page's 60 mm minus 5 + 5 mm of margins is about 188.98 units; the 40-unit header leaves
    // 148.98, room for 3 rows of 40, so the 7 items fall 3, 3 and 1 over three pages.
    TReportBand &header = page.addPageHeader();
    header.setHeight(40);
    TMemoView &title = header.addMemo();
    title.setText(Title);
    title.setWidth(300);
    title.setHeight(20);
    TMemoView &nameHeading = header.addMemo();
    nameHeading.setText(QStringLiteral("Nom"));
    // The heading stands at left 80, like the name memo, so a sheet puts both in the same column.
    nameHeading.setLeft(80);
    nameHeading.setTop(20);
    nameHeading.setWidth(200);
    nameHeading.setHeight(20);
    // A thin black filled shape acting as a rule; it has no text, so it adds nothing to the rows
    // or texts read back.
    TShapeView &line = header.addShape();
    line.setTop(30);
    line.setWidth(300);
    line.setHeight(1);
    line.setFillColor(Qt::black);

    std::vector<TVariantRecord> rows;
    for (int i = 0; i < ItemNames.size(); ++i)
        rows.emplace_back(
            QVariantMap{{QStringLiteral("No"), i + 1}, {QStringLiteral("Name"), ItemNames[i]}});
    TReportDataSet &items =
        report.addDataSet(std::make_unique<test::RowsDataSet>("Items", std::move(rows)));
    TMasterDataBand &band = page.addMasterData();
    band.setDataSet(&items);
    band.setHeight(40);
    TMemoView &number = band.addMemo();
    number.setDataSet(&items);
    number.setDataField(QStringLiteral("No"));
    number.setWidth(60);
    number.setHeight(20);
    TMemoView &name = band.addMemo();
    name.setDataSet(&items);
    name.setDataField(QStringLiteral("Name"));
    name.setLeft(80);
    name.setWidth(200);
    name.setHeight(20);

    TPrepareResult result = PrepareReport(report);
    EXPECT_TRUE(result.succeeded()) << result.errors.join(u'\n').toStdString();
    EXPECT_EQ(result.report->pages.size(), 3u);
    return result.report;
}

// The report's memos as the rows of a sheet: each page's title and heading, then its items.
QStringList ExpectedRows()
{
    QStringList rows;
    for (int i = 0; i < ItemNames.size(); ++i) {
        // Each page start (items 0, 3 and 6) repeats the title and heading; the heading's row
        // starts with a tab because its first column is empty.
        if (i % 3 == 0)
            rows << Title << QStringLiteral("\tNom");
        rows << QString::number(i + 1) + u'\t' + ItemNames[i];
    }
    return rows;
}

// Runs the configured Python with the reader script, the kind and the paths, waiting up to 60 s,
// and returns what the reader printed; a non-zero exit shows the reader's error output.
QString ReadBack(const QString &kind, const QStringList &paths)
{
    QProcess reader;
    reader.start(QStringLiteral(QV_SYSTEM_PYTHON),
                 QStringList{QStringLiteral(QV_EXPORT_READER), kind} + paths);
    EXPECT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
    return QString::fromUtf8(reader.readAllStandardOutput());
}

// Each text appears in the read-back text, in this order.
void ExpectTextsInOrder(const QString &readBack, const QStringList &texts)
{
    qsizetype from = 0;
    for (const QString &text : texts) {
        // Searches from the end of the previous match, so a repeated text such as the title must
        // be found again further on.
        const qsizetype at = readBack.indexOf(text, from);
        ASSERT_GE(at, 0) << text.toStdString() << " missing after position " << from << " in\n"
                         << readBack.toStdString();
        from = at + text.size();
    }
}

// How a format's output is checked: as a sheet's rows, as texts in order, or as picture sizes.
enum class TReadBack { Rows, Texts, Pictures };

struct TFormatCase {
    const char *key;
    const char *readerKind;
    TReadBack check;
    // Only picture formats set this: it is the format name the reader prints before each size.
    const char *pictureFormat;
};

const TFormatCase FormatCases[] = {
    {"pdf", "pdf", TReadBack::Texts, nullptr},     {"html", "html", TReadBack::Texts, nullptr},
    {"xls", "xls", TReadBack::Rows, nullptr},      {"xlsx", "xlsx", TReadBack::Rows, nullptr},
    {"rtf", "rtf", TReadBack::Texts, nullptr},     {"docx", "docx", TReadBack::Texts, nullptr},
    {"xml", "xml", TReadBack::Rows, nullptr},      {"csv", "csv", TReadBack::Rows, nullptr},
    {"txt", "txt", TReadBack::Rows, nullptr},      {"bmp", "bmp", TReadBack::Pictures, "BMP"},
    {"jpeg", "jpeg", TReadBack::Pictures, "JPEG"}, {"tiff", "tiff", TReadBack::Pictures, "TIFF"},
    {"gif", "gif", TReadBack::Pictures, "GIF"},    {"png", "png", TReadBack::Pictures, "PNG"},
};

TEST(ReportExportFilters, EveryFormatReadsBackWithTheReportsTexts)
{
    const std::shared_ptr<const TPreparedReport> report = ItemListReport();
    QTemporaryDir folder;
    // Pictures are the page's size in report units rounded up: 100 mm gives 377.95, so 378 wide,
    // and 60 mm gives 226.77, so 227 high.
    const int pageWidth = int(std::ceil(MmToReportUnits(PageWidthMm)));
    const int pageHeight = int(std::ceil(MmToReportUnits(PageHeightMm)));
    for (const TFormatCase &format : FormatCases) {
        SCOPED_TRACE(format.key);
        const TReportExportFilter *filter = FindReportExportFilter(QString::fromLatin1(format.key));
        ASSERT_NE(filter, nullptr);
        const QString path = folder.filePath(QStringLiteral("Items.") + filter->suffix);
        QString error;
        ASSERT_TRUE(filter->write(*report, path, error, UnwatchedWork())) << error.toStdString();
        // The paths actually written: one file for a document, one per page for pictures.
        const QStringList written = ReportExportPaths(*filter, *report, path);
        const QString readBack = ReadBack(QString::fromLatin1(format.readerKind), written);
        switch (format.check) {
            case TReadBack::Rows:
                // Empty lines are dropped from the read-back before comparing it with the expected
                // rows.
                EXPECT_EQ(readBack.split(u'\n', Qt::SkipEmptyParts).join(u'\n').toStdString(),
                          ExpectedRows().join(u'\n').toStdString());
                break;
            case TReadBack::Texts:
                // A sample spanning every page: items 1 to 3 on page 1, the fourth and sixth on
                // page 2, the seventh on page 3, each page after its title.
                ExpectTextsInOrder(readBack,
                                   {Title, QStringLiteral("Nom"), QStringLiteral("1"), ItemNames[0],
                                    Title, ItemNames[3], ItemNames[5], Title, ItemNames[6]});
                break;
            case TReadBack::Pictures: {
                // Three pages give three pictures.
                ASSERT_EQ(written.size(), 3);
                const QString picture = QString::fromLatin1(format.pictureFormat) + u' ' +
                                        QString::number(pageWidth) + u'x' +
                                        QString::number(pageHeight);
                EXPECT_EQ(readBack.split(u'\n', Qt::SkipEmptyParts).join(u'\n').toStdString(),
                          QStringList({picture, picture, picture}).join(u'\n').toStdString());
                break;
            }
        }
    }
    // Nothing is left beside the files: no temporary file of any export.
    QStringList expectedFiles;
    // The file names every format should have left, computed with the same paths as above.
    for (const TFormatCase &format : FormatCases) {
        const TReportExportFilter &filter =
            *FindReportExportFilter(QString::fromLatin1(format.key));
        for (const QString &path : ReportExportPaths(
                 filter, *report, folder.filePath(QStringLiteral("Items.") + filter.suffix)))
            expectedFiles << QFileInfo(path).fileName();
    }
    expectedFiles.sort();
    // The folder must hold exactly those files, both lists sorted by name.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name), expectedFiles);
}

TEST(ReportExportFilters, PicturesAreOneFilePerPageNumberedOnlyWhenThereAreSeveral)
{
    const TReportExportFilter &png = *FindReportExportFilter(QStringLiteral("png"));
    TPreparedReport onePage;
    onePage.pages.push_back(TPreparedPage{50, 20, {}});
    // A single page keeps the chosen name.
    EXPECT_EQ(ReportExportPaths(png, onePage, QStringLiteral("/out/Items.png")),
              QStringList{QStringLiteral("/out/Items.png")});
    TPreparedReport twoPages;
    twoPages.pages.push_back(TPreparedPage{50, 20, {}});
    twoPages.pages.push_back(TPreparedPage{50, 20, {}});
    // Page numbers from 1 go before the last suffix only, so "my.items" keeps its inner dot.
    EXPECT_EQ(ReportExportPaths(png, twoPages, QStringLiteral("/out/my.items.png")),
              QStringList(
                  {QStringLiteral("/out/my.items_1.png"), QStringLiteral("/out/my.items_2.png")}));
    const TReportExportFilter &pdf = *FindReportExportFilter(QStringLiteral("pdf"));
    // A document format writes one file whatever the number of pages.
    EXPECT_EQ(ReportExportPaths(pdf, twoPages, QStringLiteral("/out/Items.pdf")),
              QStringList{QStringLiteral("/out/Items.pdf")});
}

// Stops when told its stopAt-th step, and notes every step it was told.
class TStoppingProgress : public TWorkProgress {
public:
    // stopAt counts calls from 1, so 1 stops at the very first step.
    explicit TStoppingProgress(qsizetype stopAt) : m_stopAt(stopAt) {}

    std::vector<std::tuple<TStep, qsizetype, qsizetype>> steps;

protected:
    bool goOn(TStep step, qsizetype done, qsizetype total) override
    {
        steps.emplace_back(step, done, total);
        // Records the step, then answers false from the stopAt-th call on, which tells the filter
        // to stop.
        return qsizetype(steps.size()) < m_stopAt;
    }

private:
    qsizetype m_stopAt;
};

// Every format tells the pages or rows it has done of all as it goes; stopped at any of its steps
// it ends there, with no failure to tell, the file it was to replace as it was and nothing beside.
TEST(ReportExportFilters, EveryFormatTellsItsStepsAndStopsWhereItIsTold)
{
    const std::shared_ptr<const TPreparedReport> report = ItemListReport();
    for (const TFormatCase &format : FormatCases) {
        SCOPED_TRACE(format.key);
        const TReportExportFilter &filter =
            *FindReportExportFilter(QString::fromLatin1(format.key));
        QTemporaryDir whole;
        QString error;
        // Never stops, so it records every step of a full write, whose count bounds the stop loop
        // below.
        TStoppingProgress watching(std::numeric_limits<qsizetype>::max());
        ASSERT_TRUE(filter.write(*report, whole.filePath(QStringLiteral("Items.") + filter.suffix),
                                 error, watching))
            << error.toStdString();
        ASSERT_FALSE(watching.steps.empty());
        const auto [firstStep, firstDone, firstTotal] = watching.steps.front();
        // The first step reports 0 done of the report's 3 pages.
        EXPECT_EQ(firstStep, TWorkProgress::TStep::Pages);
        EXPECT_EQ(firstDone, 0);
        EXPECT_EQ(firstTotal, 3);
        for (const auto &[step, done, total] : watching.steps) {
            EXPECT_GE(done, 0);
            EXPECT_LE(done, total);
            if (step == TWorkProgress::TStep::Rows) {
                // Row steps count the 13 rows of ExpectedRows: 7 items plus the title and heading
                // of each of the 3 pages.
                EXPECT_EQ(total, ExpectedRows().size());
            }
        }
        // Stops at each recorded step in turn, the last one included.
        for (qsizetype stopAt = 1; stopAt <= qsizetype(watching.steps.size()); ++stopAt) {
            SCOPED_TRACE(stopAt);
            QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("Items.") + filter.suffix);
            const QString replaced = ReportExportPaths(filter, *report, path).front();
            // An existing file at the first path, which the write would replace.
            ASSERT_TRUE(WriteFileAtomically(replaced, "old", error));
            error.clear();
            TStoppingProgress stopping(stopAt);
            EXPECT_FALSE(filter.write(*report, path, error, stopping));
            // Once told to stop, the filter must ask nothing more.
            EXPECT_EQ(qsizetype(stopping.steps.size()), stopAt);
            // Stopping is not a failure, so no error text is set.
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            QFile old(replaced);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), "old");
            // Hidden entries are listed as well, so a leftover temporary file would show.
            EXPECT_EQ(QDir(folder.path())
                          .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                      QStringList{QFileInfo(replaced).fileName()});
        }
    }
}

// A disk that fills up while the file is written: the old file stays whole, nothing is left
// beside it, and the failure names the file the user chose with the system's reason, not a
// hidden temporary file or a library's own wording.
TEST(ReportExportFilters, AFullDiskKeepsTheOldFileAndTellsWhyInTheUsersTerms)
{
    const std::shared_ptr<const TPreparedReport> report = ItemListReport();
    // The system's text for EFBIG, which a write past the file-size limit is expected to report.
    const QString reason = qt_error_string(EFBIG);
    for (const TFormatCase &format : FormatCases) {
        SCOPED_TRACE(format.key);
        const TReportExportFilter &filter =
            *FindReportExportFilter(QString::fromLatin1(format.key));
        QTemporaryDir folder;
        const QStringList paths = ReportExportPaths(
            filter, *report, folder.filePath(QStringLiteral("Items.") + filter.suffix));
        QString error;
        // The old file that the failed write must leave whole.
        ASSERT_TRUE(WriteFileAtomically(paths.front(), "old", error));
        bool written = true;
        {
            // The size limit of 200 holds only within this block, so the checks below can read the
            // files again.
            const test::FileSizeLimit fullDisk(200);
            written =
                filter.write(*report, folder.filePath(QStringLiteral("Items.") + filter.suffix),
                             error, UnwatchedWork());
        }
        EXPECT_FALSE(written);
        // The error names the user's path, with the platform's separators.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(paths.front()))) << error.toStdString();
        EXPECT_TRUE(error.contains(reason)) << error.toStdString();
        QFile old(paths.front());
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), "old");
        // Only the old file may remain, hidden files included.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(paths.front()).fileName()});
    }
}

}  // namespace
