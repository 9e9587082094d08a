/*
 * Drives the report preview window end to end with a three-page list of 60 rows. Each test opens a
 * freshly prepared preview in SetUp and acts on it through keys, named actions, the page box or
 * the scroll bar. It then checks the page label, zoom, printing, export, placement, translation
 * and freeing. Printing goes through a scripted print dialog into either a CUPS test queue or a
 * file, and PDF tools read the output back. Message boxes are recorded, so a test can require that
 * none appeared. A token held by the design's before-print handler, watched through a weak
 * pointer, tells when the preview has freed the design.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "framework/core/Translation.h"
#include "framework/report/MemoView.h"
#include "framework/report/Report.h"
#include "framework/report/ReportPreparation.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/reports/ReportFileExport.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "framework/widgets/reports/TfrmReportPreview.h"
#include "framework/widgets/windows/TsBaseForm.h"
#include "tests/report/TestReports.h"
#include "tests/support/CupsTestServer.h"
#include "tests/support/PdfTool.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/ScriptedPrintDialog.h"
#include "tests/support/TestFiles.h"

namespace qv::test {
namespace {

// A list of 60 rows on Letter paper: 23 rows a page under the title, so three pages.
std::unique_ptr<TReport> ThreePageList(std::weak_ptr<int> *aliveWatch = nullptr)
{
    auto report = std::make_unique<TReport>();
    report->reportOptions().name = QStringLiteral("Row List");
    report->printOptions().printer = QStringLiteral("PDF");
    // The window is expected to open in page-width mode because of this setting, as the zoom test
    // checks first.
    report->previewOptions() = {TZoomMode::PageWidth, 0.9};
    TReportPage &page = report->addPage();
    // Letter paper in millimetres: 215.9 by 279.4 mm is 8.5 by 11 inches, which the print test
    // reads back in points.
    page.setPaperWidth(215.9);
    page.setPaperHeight(279.4);
    // Sets all four margins to 10 through pointers to member functions, one loop instead of four
    // calls.
    for (const auto setMargin : {&TReportPage::setLeftMargin, &TReportPage::setTopMargin,
                                 &TReportPage::setRightMargin, &TReportPage::setBottomMargin})
        (page.*setMargin)(10);
    TReportBand &header = page.addPageHeader();
    header.setHeight(40);
    TMemoView &title = header.addMemo();
    title.setText(QStringLiteral("Row List"));
    title.setWidth(300);
    title.setHeight(30);
    // At 23 rows a page under the title, 60 rows fill pages of 23, 23 and 14 rows.
    TMasterDataBand &rows = page.addMasterData();
    TReportDataSet &data =
        report->addDataSet(std::make_unique<RowsDataSet>(QStringLiteral("Rows"), NumberedRows(60)));
    rows.setDataSet(&data);
    rows.setHeight(40);
    TMemoView &number = rows.addMemo();
    number.setDataSet(&data);
    number.setDataField(QStringLiteral("No"));
    number.setWidth(200);
    number.setHeight(30);
    // The design's handler holds a token, so a test sees when the design is freed.
    auto alive = std::make_shared<int>(0);
    if (aliveWatch)
        *aliveWatch = alive;
    // The lambda captures the shared token by value, so it stays alive exactly as long as the
    // handler stored in the report; once the report frees the handler, the weak pointer in
    // aliveWatch expires.
    report->setBeforePrint([alive](TReportView &) {});
    return report;
}

// Returns pdfinfo's text output for the given PDF bytes, which PdfInfoLine then searches.
QString PdfInfo(const QByteArray &pdf)
{
    return PdfToolOutput(QStringLiteral("pdfinfo"), pdf);
}

QString PdfInfoLine(const QString &info, const QString &key)
{
    // Multiline mode lets ^ and $ match each line, so a line such as "Pages:   3" yields "3". A
    // key whose line is missing gives an empty string, so the check fails with an empty value
    // instead of throwing.
    const auto match = QRegularExpression(QStringLiteral("^%1:\\s+(.*)$").arg(key),
                                          QRegularExpression::MultilineOption)
                           .match(info);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

class ReportPreviewWindow : public ::testing::Test {
protected:
    // Runs once before the suite's first test rather than before each test.
    static void SetUpTestSuite() { CupsTestServer::use(); }

    void SetUp() override { openPreview(); }

    // Builds the design, prepares it and moves the design into the shown window. When called from
    // SetUp, a failed ASSERT here still stops the test body, because gtest skips the body after a
    // fatal failure in SetUp. When called from a test body, the ASSERT only returns from this
    // helper.
    void openPreview()
    {
        std::unique_ptr<TReport> design = ThreePageList(&designAlive);
        TPrepareResult prepared = PrepareReport(*design);
        ASSERT_TRUE(prepared.succeeded()) << prepared.errors.join('\n').toStdString();
        // Every page-number check in the tests relies on exactly three prepared pages.
        ASSERT_EQ(prepared.report->pages.size(), 3u);
        // The window gets both the design and the prepared pages; the closing test checks that
        // both are freed along with the window.
        window = ShowReportPreview(std::move(design), prepared.report);
        // Waits until the window is exposed, so key clicks and geometry reads act on a shown
        // window.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void TearDown() override
    {
        // window is a QPointer, so data() is null when a test has already closed and freed the
        // window, and the delete then does nothing. Sending the posted DeferredDelete events
        // afterwards runs any deleteLater left pending.
        delete window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Looks the action up by object name and throws when it is missing, so a renamed action fails
    // the test instead of dereferencing null.
    QAction &action(const char *name) const
    {
        auto *found = window->findChild<QAction *>(QLatin1String(name));
        if (!found)
            throw std::runtime_error(std::string("no action ") + name);
        return *found;
    }
    // These helpers expect the window to carry a label named laPage and a spin box named edPage.
    QString pageText() const { return window->findChild<QLabel *>("laPage")->text(); }
    QSpinBox &pageBox() const { return *window->findChild<QSpinBox *>("edPage"); }
    TReportPreview &preview() const { return window->preview(); }

    // Expires once whatever holds the design's before-print handler lets go of it; see
    // ThreePageList.
    std::weak_ptr<int> designAlive;
    // A QPointer, so it turns null when the window deletes itself after closing.
    QPointer<TfrmReportPreview> window;
    // Collects the message boxes raised during a test; several tests require boxes.boxes to stay
    // empty.
    RecordingMessageBoxes boxes;
};

TEST_F(ReportPreviewWindow, KeysAndThePageBoxMoveThroughThePages)
{
    EXPECT_EQ(window->windowTitle(), "Preview - Row List");
    EXPECT_EQ(pageText(), "Page 1 of 3");
    struct Step {
        const char *what;
        std::function<void()> act;
        int page;  // from 1
    };
    // The steps act one after another on the same window, so each expected page follows from the
    // one before. For example, two PgDn keys from page 1 reach page 3, a third stays on 3, and
    // PgUp on page 1 stays on 1.
    const Step steps[] = {
        {"PgDn", [&] { QTest::keyClick(&preview(), Qt::Key_PageDown); }, 2},
        {"PgDn", [&] { QTest::keyClick(&preview(), Qt::Key_PageDown); }, 3},
        {"PgDn at the end", [&] { QTest::keyClick(&preview(), Qt::Key_PageDown); }, 3},
        {"Home", [&] { QTest::keyClick(&preview(), Qt::Key_Home); }, 1},
        {"PgUp at the start", [&] { QTest::keyClick(&preview(), Qt::Key_PageUp); }, 1},
        {"End", [&] { QTest::keyClick(&preview(), Qt::Key_End); }, 3},
        {"PgUp", [&] { QTest::keyClick(&preview(), Qt::Key_PageUp); }, 2},
        {"page box", [&] { pageBox().setValue(3); }, 3},
        {"First Page", [&] { action("actFirstPage").trigger(); }, 1},
        {"Next Page", [&] { action("actNextPage").trigger(); }, 2},
        {"Last Page", [&] { action("actLastPage").trigger(); }, 3},
        {"Previous Page", [&] { action("actPriorPage").trigger(); }, 2},
        {"scrolled to the end",
         [&] { preview().verticalScrollBar()->setValue(preview().verticalScrollBar()->maximum()); },
         3},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // currentPage() counts from 0, while the spin box and the label count from 1.
        EXPECT_EQ(preview().currentPage(), step.page - 1);
        EXPECT_EQ(pageBox().value(), step.page);
        EXPECT_EQ(pageText(), QStringLiteral("Page %1 of 3").arg(step.page));
    }
    // Going to a page puts its top at the top of the view.
    action("actPriorPage").trigger();
    const int pageTop = preview().verticalScrollBar()->value();
    action("actFirstPage").trigger();
    EXPECT_EQ(preview().verticalScrollBar()->value(), 0);
    EXPECT_GT(pageTop, preview().viewport()->height() / 2);
}

TEST_F(ReportPreviewWindow, OpensAtTheDesignsZoomAndZoomsKeepingThePage)
{
    EXPECT_EQ(preview().zoomMode(), TZoomMode::PageWidth);
    // Moves to page 2 first, so every zoom step can check that the page is kept.
    action("actNextPage").trigger();
    struct Step {
        const char *action;
        TZoomMode mode;
        double zoom;  // 0: the mode's own
    };
    // The steps run in order on the same view. Actual size gives 1, zoom in gives 1.1, and two
    // zoom outs give 1 and then 0.9, so each step changes the zoom by 0.1 from the present value.
    const Step steps[] = {
        {"actWholePage", TZoomMode::WholePage, 0}, {"actActualSize", TZoomMode::Default, 1},
        {"actZoomIn", TZoomMode::Default, 1.1},    {"actZoomOut", TZoomMode::Default, 1},
        {"actZoomOut", TZoomMode::Default, 0.9},   {"actPageWidth", TZoomMode::PageWidth, 0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.action);
        action(step.action).trigger();
        EXPECT_EQ(preview().zoomMode(), step.mode);
        // A zero zoom marks the fit modes, whose zoom depends on the window size, so only the mode
        // is checked for them.
        if (step.zoom > 0) {
            EXPECT_NEAR(preview().zoom(), step.zoom, 1e-9);
        }
        EXPECT_EQ(preview().currentPage(), 1);
        EXPECT_EQ(pageText(), "Page 2 of 3");
    }
    // Starting from 0.15, steps of 0.1 would reach 0.05 and then -0.05; expecting 0.1 shows that
    // zooming out stops at 0.1.
    preview().setZoom(0.15);
    action("actZoomOut").trigger();
    action("actZoomOut").trigger();
    EXPECT_NEAR(preview().zoom(), 0.1, 1e-9);
}

TEST_F(ReportPreviewWindow, PrintsEveryPageOnTheReportsPrinterOnlyWhenTheDialogIsConfirmed)
{
    // Skips rather than fails when no CUPS test server is available, and reports what is missing.
    if (!CupsTestServer::available())
        GTEST_SKIP() << CupsTestServer::missing;
    ScriptedPrintDialog dialog;
    // Reads back the bytes of any job sent to the test server's pdf queue.
    QueueListener pdfQueue("pdf");
    ASSERT_TRUE(pdfQueue.listening());

    // The first print is cancelled: Ctrl+P must show the dialog, and nothing may reach the queue
    // within 3000 ms.
    dialog.accept = false;
    QTest::keyClick(&preview(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_TRUE(pdfQueue.receive(3000).isEmpty());

    dialog.accept = true;
    action("actPrint").trigger();
    EXPECT_EQ(dialog.shown, 2);
    // The dialog must be offered the report's own printer, set to PDF in ThreePageList; the
    // comparison ignores case.
    EXPECT_EQ(dialog.offeredPrinter.toUpper(), "PDF");
    const QByteArray printed = pdfQueue.receive();
    // One PDF header means all three pages went out as a single document.
    ASSERT_EQ(printed.count("%PDF-"), 1);
    const QString info = PdfInfo(printed);
    EXPECT_EQ(PdfInfoLine(info, "Pages"), "3");
    // 612 x 792 points is Letter at 72 points to the inch (8.5 x 72 by 11 x 72), matching the
    // design's paper.
    EXPECT_TRUE(PdfInfoLine(info, "Page size").startsWith("612 x 792 pts")) << info.toStdString();
    EXPECT_TRUE(boxes.boxes.empty());
}

// Qt writes a file chosen in the print dialog itself and ignores the copies asked for there.
TEST_F(ReportPreviewWindow, PrintedToAFileEveryCopyHoldsEveryPageInOrder)
{
    ScriptedPrintDialog dialog;
    QTemporaryDir folder;
    // Two copies of three pages must give six pages in the order 1-3, 1-3, and not 1, 1, 2, 2, 3,
    // 3.
    dialog.copies = 2;
    dialog.outputFile = folder.filePath(QStringLiteral("rows.pdf"));
    action("actPrint").trigger();
    const QByteArray printed = FileBytes(dialog.outputFile);
    ASSERT_EQ(PdfPageCount(printed), 6);
    // Extracts the text of one page with pdftotext, using the same number for the first and last
    // page and writing to standard output.
    const auto pageText = [&](int page) {
        const QString number = QString::number(page);
        return PdfToolOutput(QStringLiteral("pdftotext"), printed,
                             {"-f", number, "-l", number, "-"});
    };
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_FALSE(pageText(page).trimmed().isEmpty());
        // Page n+3 matching page n shows that the copies are in order; the check that pages 1 and
        // 2 differ rules out every page being the same.
        EXPECT_EQ(pageText(page + 3), pageText(page));
    }
    EXPECT_NE(pageText(1), pageText(2));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ReportPreviewWindow, APrintJobThatFailsIsTold)
{
    ScriptedPrintDialog dialog;
    QTemporaryDir folder;
    // The folder "missing" is never created, so the job cannot open its output file.
    dialog.outputFile = folder.filePath(QStringLiteral("missing/rows.pdf"));
    action("actPrint").trigger();
    // The failure must raise exactly one error box, and no output file may be left behind.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Error);
    EXPECT_EQ(boxes.boxes[0].heading, "The report cannot be printed.");
    EXPECT_FALSE(QFile::exists(dialog.outputFile));
}

TEST_F(ReportPreviewWindow, ExportWritesTheChosenFile)
{
    QTemporaryDir folder;
    // Keeps the standard chooser so it can be put back, since the assignment below replaces the
    // chooser that every later export uses.
    const TExportFileChooser standard = ExportFileChooser();
    QString offered;
    // Records the file name offered to the user and answers with a path inside the temporary
    // folder, so no dialog opens.
    ExportFileChooser() = [&](QWidget *, const QString &name, const QString &) {
        offered = name;
        return folder.filePath(QStringLiteral("rows.pdf"));
    };
    action("actExport_pdf").trigger();
    // Put back before the expectations, so later tests get the standard chooser.
    ExportFileChooser() = standard;

    // The offered name is the report's name followed by the format's extension.
    EXPECT_EQ(offered, "Row List.pdf");
    EXPECT_EQ(PdfInfoLine(PdfInfo(FileBytes(folder.filePath("rows.pdf"))), "Pages"), "3");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ReportPreviewWindow, ClosingFreesTheWindowAndTheDesign)
{
    const std::pair<const char *, std::function<void()>> closings[] = {
        {"Esc", [&] { QTest::keyClick(&preview(), Qt::Key_Escape); }},
        {"close", [&] { window->close(); }},
    };
    // The first pass closes the SetUp window with Esc. The second pass opens a new window, because
    // the first closing must have left window null.
    for (const auto &[what, close] : closings) {
        SCOPED_TRACE(what);
        if (!window)
            openPreview();
        // Taken before closing; this weak handle expires only when the window lets go of the
        // prepared pages.
        std::weak_ptr<const TPreparedReport> pages = window->preparedReport();
        EXPECT_FALSE(designAlive.expired());
        close();
        // Runs the deferred deletion that the close queued, after which the window, the design's
        // token and the pages must all be gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_TRUE(designAlive.expired());
        EXPECT_TRUE(pages.expired());
    }
}

// The preview is centred on the main window but never leaves the screen: its title bar must stay
// where the user can take hold of it, wherever the main window stands.
TEST_F(ReportPreviewWindow, OpensWhollyOnTheScreenWhereverTheMainWindowStands)
{
    // availableGeometry leaves out task bars and docks, so any point inside it can be reached by
    // the user.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize mainSize(300, 200);
    // The bottom-right corner is offset by the main window's size, so the main window sits just
    // inside the screen and a preview centred on it could reach past the edge.
    const std::pair<const char *, QPoint> corners[] = {
        {"top left", screen.topLeft()},
        {"bottom right", screen.bottomRight() - QPoint(mainSize.width(), mainSize.height())},
    };
    TsBaseForm main;
    SetMainForm(&main);
    // Clears the main form however the test exits, so later tests do not centre on a destroyed
    // form.
    const auto noMainForm = qScopeGuard([] { SetMainForm(nullptr); });
    for (const auto &[where, corner] : corners) {
        SCOPED_TRACE(where);
        main.setGeometry(QRect(corner, mainSize));
        main.show();
        // The preview is reopened for each corner, so it is placed against the main window's new
        // position.
        delete window.data();
        openPreview();
        // Where the window manager puts its decorations is known only once it is shown: the
        // frame's corner and the window's own size are what is placed.
        const QRect placed(window->pos(), window->size());
        EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y();
    }
}

// Returns the first visible preview among the top-level widgets, or null. The preparation tests
// call it from inside the report's handler, before any window pointer has been returned to them.
TfrmReportPreview *OpenPreviewWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *found = qobject_cast<TfrmReportPreview *>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// The window opens on the first page while the later ones are still being made; the whole-report
// commands wait for the last page.
TEST_F(ReportPreviewWindow, TheFirstPageShowsWhileTheRestIsPrepared)
{
    // Removes the SetUp window, so OpenPreviewWindow can only find the window this test makes.
    delete window.data();
    std::unique_ptr<TReport> design = ThreePageList(&designAlive);
    int printed = 0;
    int pagesShownMidway = -1;
    bool printWaited = false;
    // Wraps the design's handler and keeps a copy of it, so the alive token stays held. The
    // handler runs once per row: with 23 rows a page, call 30 falls on the second page.
    design->setBeforePrint([&, keepToken = design->beforePrint()](TReportView &view) {
        keepToken(view);
        // Well into the second page.
        if (++printed == 30) {
            TfrmReportPreview *shown = OpenPreviewWindow();
            pagesShownMidway = shown ? shown->preview().pageCount() : 0;
            // While preparation is still running, Print must be disabled.
            printWaited = shown && shown->preparing() &&
                          !shown->findChild<QAction *>(QStringLiteral("actPrint"))->isEnabled();
        }
    });
    QStringList errors;
    // Returns only after preparation ends, so the handler's observations come from inside this
    // call.
    window = PrepareReportPreview(std::move(design), errors);

    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Only page 1 is in the preview while page 2 is being filled.
    EXPECT_EQ(pagesShownMidway, 1);
    EXPECT_TRUE(printWaited);
    ASSERT_TRUE(window);
    EXPECT_EQ(preview().pageCount(), 3);
    EXPECT_EQ(pageText(), "Page 1 of 3");
    EXPECT_FALSE(window->preparing());
    EXPECT_TRUE(action("actPrint").isEnabled());
}

TEST_F(ReportPreviewWindow, ClosingTheWindowWhileItsReportIsPreparedStopsThePreparation)
{
    delete window.data();
    std::unique_ptr<TReport> design = ThreePageList(&designAlive);
    int printed = 0;
    // Closes the preview as soon as the handler finds a shown one.
    design->setBeforePrint([&, keepToken = design->beforePrint()](TReportView &view) {
        keepToken(view);
        ++printed;
        if (TfrmReportPreview *shown = OpenPreviewWindow())
            shown->close();
    });
    QStringList errors;
    // Closing the window during preparation makes the call return null without errors.
    EXPECT_EQ(PrepareReportPreview(std::move(design), errors), nullptr);

    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // Stopped at the page after the one the window was closed on, not at the end.
    EXPECT_LT(printed, 50);
    // The closed window deletes itself later; once that has run, the design's token must be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designAlive.expired());
    EXPECT_EQ(OpenPreviewWindow(), nullptr);
}

TEST_F(ReportPreviewWindow, SpeaksFrench)
{
    delete window.data();
    // Translations are loaded from the locale folder set at build time; the guard below switches
    // back to English however the test exits.
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    SetTextLanguage(QStringLiteral("fr"));
    const auto english = qScopeGuard([] { SetTextLanguage(QStringLiteral("en")); });
    // Opened after the switch, so the window sets its texts in French.
    openPreview();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Aperçu - Row List"));
    EXPECT_EQ(pageText(), "Page 1 de 3");
    const std::pair<const char *, QString> captions[] = {
        {"actFirstPage", QStringLiteral("Première page")},
        {"actPriorPage", QStringLiteral("Page précédente")},
        {"actNextPage", QStringLiteral("Page suivante")},
        {"actLastPage", QStringLiteral("Dernière page")},
        {"actWholePage", QStringLiteral("Page entière")},
        {"actPageWidth", QStringLiteral("Largeur de page")},
        {"actZoomIn", QStringLiteral("Zoom avant")},
        {"actZoomOut", QStringLiteral("Zoom arrière")},
        {"actPrint", QStringLiteral("Imprimer")},
        {"actExport_pdf", QStringLiteral("Fichier PDF")},
    };
    for (const auto &[name, caption] : captions) EXPECT_EQ(action(name).text(), caption) << name;
    EXPECT_EQ(window->findChild<QToolButton *>("btnExport")->text(), QStringLiteral("Exporter"));
}

// Draws docs/images/report-preview.png.
TEST_F(ReportPreviewWindow, Screenshot)
{
    // The resize and processEvents let the layout settle at 900 by 700 before the grab is saved to
    // the screenshot folder.
    const ScreenshotFolder folder;
    window->resize(900, 700);
    QCoreApplication::processEvents();
    const QString path = folder.path(QStringLiteral("report-preview.png"));
    ASSERT_TRUE(window->grab().save(path));
}

}  // namespace
}  // namespace qv::test
