/*
 * Runs the list report commands from start to end over 120 label rows. askLabelList works the
 * modal limits dialog and returns its request, which PrintListReport then turns into a report. The
 * print test listens on a "pdf" queue of a test CUPS server and reads the received PDF back as
 * text. The view test finds the preview window and checks that it keeps the query alive until it
 * closes. TearDown deletes any preview left open.
 */
#include "framework/core/SystemSettings.h"
#include "framework/db/DataNexus.h"
#include "framework/db/Query.h"
#include "framework/db/TableStore.h"
#include "framework/report/PreparedReport.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "framework/widgets/reports/TfrmReportPreview.h"
#include "labels/LabelTables.h"
#include "labels/ListReportLimits.h"
#include "labels/ListReports.h"
#include "labels/TrptLabel.h"
#include "tests/db/EngineTest.h"
#include "tests/support/CupsTestServer.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/PdfTool.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/ScriptedPrintDialog.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace qv {

namespace {

// 120 rows fill more than two printed pages and more than one preview page, as the tests require.
constexpr int ItemCount = 120;

// The two list report commands as the ribbon runs them, over 120 label items: the limits asked
// for, the report built from the rows and shown or printed on the "Report Printer".
class ListReportRun : public test::EngineTest {
protected:
    static void SetUpTestSuite() { test::CupsTestServer::use(); }

    void SetUp() override
    {
        // Skips before the engine is set up, so no database is created when the CUPS test server
        // is missing.
        if (!test::CupsTestServer::available())
            GTEST_SKIP() << test::CupsTestServer::missing;
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FormIniFileName = data.path(QStringLiteral("QV3Form.ini"));
        AppSystemSettings = TAppSystemSettings();
        AppSystemSettings.CompanyName = QStringLiteral("Corner Grocery");
        // Names the same queue that the print test listens on.
        AppSystemSettings.ReportPrinter = QStringLiteral("pdf");
        QString error;
        ASSERT_TRUE(CreateTable(db(), LabelsTableDef(), error)) << qPrintable(error);
        ASSERT_TRUE(CreateTable(db(), FormatsTableDef(), error)) << qPrintable(error);
        // Prepared once and bound again for each row; item codes run from "IT1" to "IT120".
        QSqlQuery insert(db().connection());
        ASSERT_TRUE(insert.prepare(QStringLiteral(
            R"(INSERT INTO "QVLabels" ("LabelNo", "ItemCode", "Description") VALUES (?, ?, ?))")));
        for (int number = 1; number <= ItemCount; ++number) {
            insert.addBindValue(number);
            insert.addBindValue(QStringLiteral("IT%1").arg(number));
            insert.addBindValue(QStringLiteral("Item %1").arg(number));
            ASSERT_TRUE(insert.exec());
        }
        nexus = std::make_unique<TDataNexus>();
        if (GetParam() == TEngine::SQLite)
            nexus->dbApp.configureSQLite(db().connection().databaseName());
        else
            nexus->dbApp.configurePostgreSQL(
                test::PostgresTestServer::host(), test::PostgresTestServer::port(),
                db().connection().databaseName(), test::PostgresTestServer::user());
        ASSERT_TRUE(nexus->dbApp.open(error)) << qPrintable(error);
        DataNexus = nexus.get();
    }
    void TearDown() override
    {
        while (TfrmReportPreview *preview = openPreview()) delete preview;
        DataNexus = nullptr;
        nexus.reset();
        FormIniFileName.clear();
    }

    // The Label List command with the range typed and the button pressed.
    static std::optional<TListReportRequest> askLabelList(const char *button, const QString &end)
    {
        std::optional<TListReportRequest> request;
        const bool shown = test::WorkModalDialog<TrptLabel>(
            [&] { request = ShowLabelListReport(); },
            [&](TrptLabel &dialog) {
                dialog.findChild<QLineEdit *>(QStringLiteral("edEnd"))->setText(end);
                dialog.findChild<QPushButton *>(QLatin1String(button))->click();
            });
        EXPECT_TRUE(shown) << "the dialog did not open";
        return request;
    }

    static TfrmReportPreview *openPreview()
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *preview = qobject_cast<TfrmReportPreview *>(window))
                return preview;
        return nullptr;
    }

    test::TempDataDir data;
    test::RecordingMessageBoxes boxes;
    std::unique_ptr<TDataNexus> nexus;
};

TEST_P(ListReportRun, PrintTheLabelListOnTheReportPrinter)
{
    test::ScriptedPrintDialog dialog;
    test::QueueListener pdfQueue(QStringLiteral("pdf"));
    ASSERT_TRUE(pdfQueue.listening());

    std::optional<TListReportRequest> request = askLabelList("btnPrint", QStringLiteral("99999"));
    ASSERT_TRUE(request);
    PrintListReport(std::move(*request));

    // The print dialog must be offered once, with the report printer already chosen.
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(dialog.offeredPrinter.toLower(), "pdf");
    const QByteArray printed = pdfQueue.receive();
    // The whole list arrives as a single PDF document in one job.
    ASSERT_EQ(printed.count("%PDF-"), 1);
    const QString text = test::PdfToolOutput(QStringLiteral("pdftotext"), printed,
                                             {QStringLiteral("-layout"), QStringLiteral("-")});
    // pdftotext separates pages with form feeds, and empty pieces after the last one are dropped.
    const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GT(pages.size(), 2);
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        // Each page repeats its header and the column header.
        EXPECT_TRUE(pages[page].contains("Label List"));
        EXPECT_TRUE(pages[page].contains("Corner Grocery"));
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Page: %1").arg(page + 1)));
        EXPECT_TRUE(pages[page].contains("Label #"));
        EXPECT_TRUE(pages[page].contains("Field #15"));
    }
    // The trailing space stops IT10 to IT119 from matching.
    EXPECT_TRUE(pages.first().contains("IT1 "));
    EXPECT_TRUE(pages.last().contains("IT120"));
    EXPECT_TRUE(pages.last().contains("Number of Labels: 120"));
    // The text extraction closes up the blank of the empty start.
    EXPECT_TRUE(pages.last().simplified().contains("Label Number from: - to: 99999."));
    // The total appears once only, on the last page.
    EXPECT_EQ(text.count("Number of Labels"), 1);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_P(ListReportRun, ViewShowsTheListInAPreviewThatKeepsItsRowsUntilItCloses)
{
    std::optional<TListReportRequest> request = askLabelList("btnView", QStringLiteral("60"));
    ASSERT_TRUE(request);
    // QPointer turns null when the query is deleted, so the test can still watch it after the
    // request is moved away.
    const QPointer<TQuery> rows = request->rows.get();
    PrintListReport(std::move(*request));

    const QPointer<TfrmReportPreview> preview = openPreview();
    ASSERT_TRUE(preview);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    EXPECT_EQ(preview->preparedReport()->options.name, "Label List");
    EXPECT_GT(preview->preview().pageCount(), 1);
    EXPECT_TRUE(rows);
    // The screenshot is taken on one engine only, since both engines would show the same preview.
    if (GetParam() == TEngine::SQLite) {
        const test::ScreenshotFolder pictures;
        preview->resize(1100, 900);
        QApplication::processEvents();
        EXPECT_TRUE(preview->grab().save(pictures.path(QStringLiteral("label-list-preview.png"))));
    }

    preview->close();
    // Runs the pending deferred deletions, after which the test expects both the preview and its
    // rows to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(preview);
    EXPECT_FALSE(rows);
}

QV_INSTANTIATE_ON_BOTH_ENGINES(ListReportRun);

}  // namespace

}  // namespace qv
