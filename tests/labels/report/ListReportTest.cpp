/*
 * Checks the label and format list reports on both SQLite and PostgreSQL: each test fills QVLabels
 * or QVFormats in a fresh database, builds a report over a query on it, prepares that report into
 * pages and inspects the memos, rules and shapes on them. The fixture copies the global print
 * settings when it is built and puts them back when it is destroyed, so the company name and the
 * shades, lines and frames it sets, and any a test changes, do not carry over. Later tests export
 * the prepared pages to CSV, PDF and every registered filter, then read the files back with
 * outside tools and compare them with the preview.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/core/WorkProgress.h"
#include "framework/db/Query.h"
#include "framework/db/Table.h"
#include "framework/db/TableStore.h"
#include "framework/report/LineView.h"
#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/Report.h"
#include "framework/report/ReportExport.h"
#include "framework/report/ReportExportFilters.h"
#include "framework/report/ReportPreparation.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ShapeView.h"
#include "labels/LabelTables.h"
#include "labels/ListReports.h"
#include "tests/support/EngineTestDatabase.h"
#include "tests/support/PdfTool.h"
#include "tests/support/ScreenshotFolder.h"

using namespace qv;

namespace qv {

// Declared in namespace qv so argument-dependent lookup finds it, letting gtest print a parameter
// by its engine name instead of as raw bytes.
inline void PrintTo(TEngine engine, std::ostream *out)
{
    *out << test::EngineName(engine);
}

}  // namespace qv

namespace {

// The start of the range is left blank; the reports print this text with its "\r\n" shown as "\n",
// which is how the last-page checks look for it.
const QString RangeOfAll = QStringLiteral("Label Number from:  - to: 99999.\r\n");

// The [Print] settings the list reports draw with, put back after each test.
class PrintSettingsScope {
public:
    // The member is built before SetUp runs, so the copy holds the settings as they were before
    // SetUp sets the company name and the three print flags.
    PrintSettingsScope() : m_saved(AppSystemSettings) {}
    ~PrintSettingsScope() { AppSystemSettings = m_saved; }

private:
    TAppSystemSettings m_saved;
};

// 120 label items in QVLabels of a fresh database, read back in label number order.
class ListReport : public testing::TestWithParam<TEngine> {
protected:
    void SetUp() override
    {
        // A new database for each test and engine, so the label numbers and tables of one test
        // never meet another's.
        m_engine = std::make_unique<test::EngineTestDatabase>(GetParam());
        // The engine is built first so that, when no PostgreSQL server is reachable, its error
        // text explains why the test was skipped.
        if (GetParam() == TEngine::PostgreSQL && !test::PostgresTestServer::available())
            GTEST_SKIP() << qPrintable(m_engine->error());
        ASSERT_TRUE(m_engine->ready()) << qPrintable(m_engine->error());
        QString error;
        ASSERT_TRUE(CreateTable(db(), LabelsTableDef(), error)) << qPrintable(error);
        TTable labels(db());
        labels.setTableName(QStringLiteral("QVLabels"));
        labels.open();
        // Weight is 0.25 per label number, so label 4 weighs 1.0. Field15 is unique per row and
        // printed once per row, which lets tests count rows by the "Last field " memos.
        for (int number = 1; number <= 120; ++number) {
            labels.append();
            labels.fieldByName("ItemCode").setAsString(QStringLiteral("IT%1").arg(number));
            labels.fieldByName("Description").setAsString(QStringLiteral("Item %1").arg(number));
            labels.fieldByName("Weight").setAsFloat(0.25 * number);
            labels.fieldByName("Multiplier").setAsFloat(1);
            labels.fieldByName("Field15").setAsString(QStringLiteral("Last field %1").arg(number));
            labels.post();
        }
        // Table and column names go through quoteIdentifier so each engine gets its own quoting of
        // the mixed-case names.
        rows = std::make_unique<TQuery>(db());
        rows->setSql(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                         .arg(db().quoteIdentifier("QVLabels"), db().quoteIdentifier("LabelNo")));
        rows->open();
        // The company name is printed in the page header of every page; all three drawing flags
        // start on so the default layout has shades, rules and frames.
        AppSystemSettings.CompanyName = QStringLiteral("Corner Grocery");
        AppSystemSettings.PrintFrames = AppSystemSettings.PrintShades =
            AppSystemSettings.PrintLines = true;
    }

    TDatabase &db() { return m_engine->database(); }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void; on failure the returned report may be null, so callers ASSERT on it before
    // use.
    static std::shared_ptr<const TPreparedReport> prepare(TReport &report)
    {
        TPrepareResult result = PrepareReport(report);
        EXPECT_TRUE(result.succeeded()) << qPrintable(result.errors.join('\n'));
        return result.report;
    }

    // Keeps only memo texts, in page object order, skipping rules, shapes and other views.
    static QStringList textsOf(const TPreparedPage &page)
    {
        QStringList texts;
        for (const auto &object : page.objects) {
            if (const auto *memo = dynamic_cast<const TMemoView *>(object.get()))
                texts << memo->text();
        }
        return texts;
    }

    PrintSettingsScope settings;
    std::unique_ptr<TQuery> rows;

private:
    std::unique_ptr<test::EngineTestDatabase> m_engine;
};

// Letter pages are 215.9 by 279.4 mm (8.5 by 11 inches); 120 rows must spill over at least three
// pages.
TEST_P(ListReport, TheLabelListBreaksItsLetterPagesAndCountsItsRows)
{
    const std::unique_ptr<TReport> report = BuildLabelListReport(*rows, RangeOfAll);
    EXPECT_EQ(report->reportOptions().name, "Label List");
    EXPECT_EQ(report->tag(), 0);
    const auto prepared = prepare(*report);
    ASSERT_TRUE(prepared);
    const size_t pageCount = prepared->pages.size();
    ASSERT_GT(pageCount, 2u);

    int printedRows = 0;
    for (size_t index = 0; index < pageCount; ++index) {
        SCOPED_TRACE(index);
        const TPreparedPage &page = prepared->pages[index];
        EXPECT_NEAR(page.widthMm, 215.9, 0.05);
        EXPECT_NEAR(page.heightMm, 279.4, 0.05);
        const QStringList texts = textsOf(page);
        for (const QString &expected :
             {QStringLiteral("Page: %1").arg(index + 1), QStringLiteral("Corner Grocery"),
              QStringLiteral("Label List"), QStringLiteral("Label #"), QStringLiteral("Field #15"),
              QStringLiteral("Prepared by QV")})
            EXPECT_TRUE(texts.contains(expected)) << qPrintable(expected);
        // The row count summary is printed once, on the last page only.
        EXPECT_EQ(texts.contains("Number of Labels: 120"), index + 1 == pageCount);
        // Each row prints its Field15 value once, so summing the matches over all pages must give
        // exactly 120.
        printedRows += int(texts.filter(QStringLiteral("Last field ")).size());
    }
    EXPECT_EQ(printedRows, 120);
    const QStringList last = textsOf(prepared->pages.back());
    EXPECT_TRUE(last.contains("Last field 120"));
    EXPECT_TRUE(last.contains("Label Number from:  - to: 99999.\n"));
    EXPECT_TRUE(last.contains("Report Limits:"));

    const test::ScreenshotFolder folder;
    // Renders the first page at 96 dpi as a picture kept in the screenshot folder.
    EXPECT_TRUE(RenderPageImage(prepared->pages.front(), 96).save(folder.path("label-list.png")));
}

TEST_P(ListReport, ShadesRulesAndFramesFollowThePrintSettings)
{
    // Shades: the page header's on every page and every odd row. Rules: under the page header,
    // the column header, each row and the summary, and over the footer. Frames: the page's.
    struct Case {
        bool shades, lines, frames;
    } cases[] = {
        {true, true, true},   {true, false, false},  {false, true, false},
        {false, false, true}, {false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shades << c.lines << c.frames);
        AppSystemSettings.PrintShades = c.shades;
        AppSystemSettings.PrintLines = c.lines;
        AppSystemSettings.PrintFrames = c.frames;
        const std::unique_ptr<TReport> report = BuildLabelListReport(*rows, RangeOfAll);
        const auto prepared = prepare(*report);
        ASSERT_TRUE(prepared);
        int shadedRows = 0, headerShades = 0, rules = 0, frameObjects = 0, framedMemos = 0;
        for (const TPreparedPage &page : prepared->pages) {
            for (const auto &object : page.objects) {
                if (const auto *memo = dynamic_cast<const TMemoView *>(object.get())) {
                    if (memo->fillColor().isValid())
                        ++(memo->text().isEmpty() && memo->top() > 150 ? shadedRows : headerShades);
                    framedMemos += memo->frame().hasLines();
                } else if (dynamic_cast<const TLineView *>(object.get())) {
                    ++rules;
                } else if (dynamic_cast<const TShapeView *>(object.get())) {
                    ++frameObjects;
                }
            }
        }
        const int pages = int(prepared->pages.size());
        // Every odd row of 120 is shaded, giving 60.
        EXPECT_EQ(shadedRows, c.shades ? 60 : 0);
        EXPECT_EQ(headerShades, c.shades ? pages : 0);
        // Three rules per page plus one per row plus one over the summary; with 3 pages that is 9
        // + 120 + 1 = 130.
        EXPECT_EQ(rules, c.lines ? 3 * pages + 120 + 1 : 0);
        EXPECT_EQ(frameObjects, c.frames ? pages : 0);
        // Memos draw frame lines only when shades are on and either lines or frames are on as
        // well.
        EXPECT_EQ(framedMemos > 0, c.shades && (c.lines || c.frames));
    }
}

// The start of the range is 120 digits, far wider than one line, so its memo must wrap and grow
// beyond 30 units.
TEST_P(ListReport, ALongRangeTextStretchesTheSummary)
{
    const QString range = QStringLiteral("Label Number from: %1 - to: 99999.\r\n")
                              .arg(QString("1234567890").repeated(12));
    const std::unique_ptr<TReport> report = BuildLabelListReport(*rows, range);
    const auto prepared = prepare(*report);
    ASSERT_TRUE(prepared);
    const auto &objects = prepared->pages.back().objects;
    const auto found = std::find_if(objects.begin(), objects.end(), [](const auto &object) {
        const auto *memo = dynamic_cast<const TMemoView *>(object.get());
        return memo && memo->text().startsWith("Label Number from: 1234");
    });
    ASSERT_NE(found, objects.end());
    EXPECT_GT((*found)->height(), 30);
}

// Removes all whitespace so a wrapped memo's lines can be compared with its text whatever spaces
// the breaks dropped.
QString WithoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Values at their column's limit and beyond it: a value as wide as a field's column, a code of 15
// characters, 40 characters with blanks (accents, a euro sign) and 40 without.
TEST_P(ListReport, ValuesWiderThanTheirColumnWrapWholeAndTheirRowsKeepApart)
{
    // Finds the longest run of '8's that still fits in 110 units less the memo's gap on both
    // sides.
    TReportFont dataFont;
    QString atTheLimit;
    while (dataFont.printedWidth(atTheLimit + u'8') <= 110 - 2 * TMemoView::GapX)
        atTheLimit += u'8';
    const QStringList values = {
        QStringLiteral("Fromage de chèvre affiné au lait cru bio"),
        QStringLiteral("CHV-2026-LCB-07"),
        QStringLiteral("Prix au kilo : 12,95 € TTC (promo -20 %)"),
        QStringLiteral("ÉpicerieFineDuTerroirSavoyardAuLaitCruBo"),
        atTheLimit,
    };
    // An item code holds 15 characters at most.
    const QStringList codes = {values[1], QStringLiteral("WWWWWWWWWWWWWWW"),
                               QStringLiteral("Échalote grise")};
    // Description plus Field1 to Field15 make 16 text columns.
    QStringList fields = {QStringLiteral("Description")};
    for (int n = 1; n <= 15; ++n) fields << QStringLiteral("Field%1").arg(n);
    TTable labels(db());
    labels.setTableName(QStringLiteral("QVLabels"));
    labels.open();
    // Row r puts values[(r + f) % 5] into field f, so over 12 rows every value lands in every
    // column; item codes repeat every 3 rows.
    for (int row = 0; row < 12; ++row) {
        labels.append();
        labels.fieldByName("ItemCode").setAsString(codes[row % codes.size()]);
        for (qsizetype field = 0; field < fields.size(); ++field)
            labels.fieldByName(fields[field]).setAsString(values[(row + field) % values.size()]);
        labels.post();
    }
    TQuery wide(db());
    // Selects only the rows added here, past the 120 labels SetUp wrote.
    wide.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 > 120 ORDER BY %2")
                    .arg(db().quoteIdentifier("QVLabels"), db().quoteIdentifier("LabelNo")));
    wide.open();
    const std::unique_ptr<TReport> report = BuildLabelListReport(wide, RangeOfAll);
    const auto prepared = prepare(*report);
    ASSERT_TRUE(prepared);
    // Wrapped values make rows taller, so 12 rows need at least two pages.
    EXPECT_GE(prepared->pages.size(), 2u) << "the rows grew";

    // The preview: every memo shows all its lines, within its column, and they hold the value.
    QStringList shownWords;
    int valuesShown = 0;
    for (const TPreparedPage &page : prepared->pages) {
        for (const auto &object : page.objects) {
            const auto *memo = dynamic_cast<const TMemoView *>(object.get());
            if (!memo || memo->text().isEmpty())
                continue;
            // The preview and the printed output must break the text into the same lines.
            const QStringList lines = memo->shownLines();
            EXPECT_EQ(lines, memo->printedLines()) << memo->text().toStdString();
            EXPECT_EQ(WithoutBlanks(lines.join(QString())), WithoutBlanks(memo->text()));
            for (const QString &line : lines) {
                shownWords << line.split(u' ', Qt::SkipEmptyParts);
                // Only the wide test values and codes are held to their column width; header and
                // footer texts are not checked here.
                if (values.contains(memo->text()) || codes.contains(memo->text())) {
                    EXPECT_LE(memo->font().printedWidth(line), memo->width() - 2 * TMemoView::GapX)
                        << line.toStdString();
                }
            }
            valuesShown += values.contains(memo->text()) || codes.contains(memo->text());
        }
    }
    // 12 rows times 16 fields plus the item code give 12 × 17 = 204 memos holding a test value.
    EXPECT_EQ(valuesShown, 12 * (fields.size() + 1));

    QTemporaryDir folder;
    QString error;
    const QString csvPath = folder.filePath(QStringLiteral("list.csv"));
    ASSERT_TRUE(FindReportExportFilter(QStringLiteral("csv"))
                    ->write(*prepared, csvPath, error, UnwatchedWork()));
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString csvText = QString::fromUtf8(csv.readAll());
    // Each value must appear whole between semicolons, so the CSV holds the cell's text unbroken
    // by wrapping.
    for (const QString &value : values + codes)
        EXPECT_TRUE(csvText.contains(u';' + value + u';')) << value.toStdString();

    const QString pdfPath = folder.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(FindReportExportFilter(QStringLiteral("pdf"))
                    ->write(*prepared, pdfPath, error, UnwatchedWork()));
    QFile pdf(pdfPath);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The PDF must have as many pages as the prepared report.
    const std::vector<std::vector<test::PdfWord>> pages = test::PdfWordsByPage(pdf.readAll());
    ASSERT_EQ(pages.size(), prepared->pages.size());
    // pdftotext reads every word the preview shows, and no other.
    QStringList pdfWords;
    for (const std::vector<test::PdfWord> &page : pages)
        for (const test::PdfWord &word : page) pdfWords << word.text;
    pdfWords.sort();
    shownWords.sort();
    // Both lists are sorted, so the PDF and the preview must hold the same words the same number
    // of times, whatever their order.
    EXPECT_EQ(pdfWords, shownWords);
    // No two words overlap on a page (a hundredth of a point is rounding). The page header's
    // places are fixed: the business name's line, in a display font, reaches into the title's.
    const double headerBottom =
        (MmToReportUnits(report->pages()[0]->topMargin()) + 65) * 72 / ReportUnitsPerInch;
    for (size_t page = 0; page < pages.size(); ++page) {
        for (size_t a = 0; a < pages[page].size(); ++a) {
            for (size_t b = a + 1; b < pages[page].size(); ++b) {
                if (pages[page][a].box.bottom() < headerBottom &&
                    pages[page][b].box.bottom() < headerBottom)
                    continue;
                const QRectF common = pages[page][a].box.intersected(pages[page][b].box);
                // Two boxes count as overlapping only if they share at least 0.01 point both
                // across and down.
                EXPECT_TRUE(common.width() < 0.01 || common.height() < 0.01)
                    << "page " << page + 1 << ": \"" << pages[page][a].text.toStdString()
                    << "\" and \"" << pages[page][b].text.toStdString() << "\"";
            }
        }
    }
}

// Three formats are written and listed by name, so the rows print as Bakery, Deli, Shelf.
TEST_P(ListReport, TheFormatListPrintsEachFormatsNumberNameAndDescription)
{
    QString error;
    ASSERT_TRUE(CreateTable(db(), FormatsTableDef(), error)) << qPrintable(error);
    TTable formats(db());
    formats.setTableName(QStringLiteral("QVFormats"));
    formats.open();
    for (const char *name : {"Shelf", "Deli", "Bakery"}) {
        formats.append();
        formats.fieldByName("Name").setAsString(QString::fromLatin1(name));
        formats.fieldByName("Description").setAsString(QStringLiteral("%1 labels").arg(name));
        formats.post();
    }
    TQuery list(db());
    list.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                    .arg(db().quoteIdentifier("QVFormats"), db().quoteIdentifier("Name")));
    list.open();
    const std::unique_ptr<TReport> report =
        BuildFormatListReport(list, QStringLiteral("Format Number from: 1 - to: 3.\r\n"));
    EXPECT_EQ(report->reportOptions().name, "Format List");
    const auto prepared = prepare(*report);
    ASSERT_TRUE(prepared);
    ASSERT_EQ(prepared->pages.size(), 1u);
    const QStringList texts = textsOf(prepared->pages[0]);
    const QStringList rowsPrinted = texts.filter(" labels");
    EXPECT_EQ(rowsPrinted, (QStringList{"Bakery labels", "Deli labels", "Shelf labels"}));
    for (const char *expected : {"Format List", "Format #", "Name", "Description",
                                 "Number of Formats: 3", "Format Number from: 1 - to: 3.\n"})
        EXPECT_TRUE(texts.contains(expected)) << expected;
    // The format list has no label field columns.
    EXPECT_FALSE(texts.contains("Field #1"));
}

TEST_P(ListReport, TheLabelListPrintsItsOwnTextsInFrench)
{
    // Translations are loaded from the locale folder; the scope guard restores English even when
    // an ASSERT leaves the test early.
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    SetTextLanguage(QStringLiteral("fr"));
    const auto english = qScopeGuard([] { SetTextLanguage(QStringLiteral("en")); });
    const std::unique_ptr<TReport> report = BuildLabelListReport(*rows, RangeOfAll);
    const auto prepared = prepare(*report);
    ASSERT_TRUE(prepared);
    const QStringList first = textsOf(prepared->pages.front());
    // French texts put a no-break space before the colon.
    for (const char *expected :
         {"Page\u00a0: 1", "Liste des étiquettes", "N° d'étiquette", "Code d'article", "Poids",
          "Field #1", "Field #15", "Préparé par QV"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected;
    // The date and time share one memo, the time on its second line.
    const QStringList stamp = first.filter(QStringLiteral("Date\u00a0: "));
    ASSERT_EQ(stamp.size(), 1);
    EXPECT_TRUE(stamp.front().contains(QStringLiteral("\nHeure\u00a0: ")))
        << qPrintable(stamp.front());
    const QStringList last = textsOf(prepared->pages.back());
    for (const char *expected : {"Nombre d'étiquettes\u00a0: 120", "Limites du rapport\u00a0:"})
        EXPECT_TRUE(last.contains(QString::fromUtf8(expected))) << expected;
}

// Every export of the list, opened by a reader that is not ours (tests/report/read_export.py).
TEST_P(ListReport, EveryExportOfTheLabelListReadsBackWithItsTexts)
{
    const std::unique_ptr<TReport> report = BuildLabelListReport(*rows, RangeOfAll);
    const auto prepared = prepare(*report);
    ASSERT_TRUE(prepared);
    QTemporaryDir folder;
    for (const TReportExportFilter &filter : ReportExportFilters()) {
        SCOPED_TRACE(filter.key.toStdString());
        const QString path = folder.filePath(QStringLiteral("Label List.") + filter.suffix);
        QString error;
        ASSERT_TRUE(filter.write(*prepared, path, error, UnwatchedWork())) << error.toStdString();
        // Writing one export may produce several files; those are read together below.
        const QStringList written = ReportExportPaths(filter, *prepared, path);
        QProcess reader;
        // The reader is started with the filter key and every written path, and must exit with
        // code 0 within 60 seconds.
        reader.start(QStringLiteral(QV_SYSTEM_PYTHON),
                     QStringList{QStringLiteral(QV_EXPORT_READER), filter.key} + written);
        ASSERT_TRUE(reader.waitForFinished(60000));
        ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        const QString readBack = QString::fromUtf8(reader.readAllStandardOutput());
        // Filters that write several files write one picture per page.
        if (written.size() > 1) {
            // One picture per page, each the size of a Letter page.
            EXPECT_EQ(written.size(), int(prepared->pages.size()));
            // 816 by 1056 pixels is a Letter page at 96 dots per inch (8.5 × 96 and 11 × 96).
            EXPECT_EQ(readBack.count(QStringLiteral(" 816x1056")), written.size())
                << readBack.toStdString();
            continue;
        }
        // Single-file exports must read back with the header, the first and last rows and the
        // summary.
        for (const char *text : {"Corner Grocery", "Label List", "IT1", "Item 120",
                                 "Number of Labels: 120", "Label Number from:"})
            EXPECT_TRUE(readBack.contains(QLatin1String(text))) << text;
    }
}

// Runs every test once per engine and names each run after its engine.
INSTANTIATE_TEST_SUITE_P(Engines, ListReport, testing::Values(TEngine::SQLite, TEngine::PostgreSQL),
                         [](const auto &info) { return test::EngineName(info.param); });

}  // namespace
