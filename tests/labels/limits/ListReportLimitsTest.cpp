/*
 * Tests the list report limits dialog (TrptLabel) and the commands that open it, on SQLite and
 * PostgreSQL through EngineTest. The fixture creates the labels and formats tables and fills them
 * with rows whose sort orders all differ. It then opens its own TDataNexus on the same database
 * and makes it the global DataNexus; TearDown clears that pointer before freeing the nexus.
 * `dialog` builds a dialog with its sort choice and limits already set. `show` runs a command
 * modally and hands the dialog to a callback that must close it. ListReportServer and
 * ListReportDialog reuse this setup but are instantiated on PostgreSQL only and SQLite only.
 */
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/DatabaseErrorCode.h"
#include "framework/db/Query.h"
#include "framework/db/TableStore.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "labels/LabelTables.h"
#include "labels/ListReportLimits.h"
#include "labels/TrptLabel.h"
#include "tests/db/EngineTest.h"
#include "tests/labels/limits/StatementCounter.h"
#include "tests/support/ModalDialog.h"
#include "tests/support/RecordingHelpBrowser.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <functional>

namespace qv {

namespace {

// Throws instead of returning null, so a renamed or missing control fails the test with its name
// rather than crashing on a null dereference.
template <typename Widget>
Widget &child(QWidget &dialog, const char *name)
{
    auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
    if (!widget)
        throw std::runtime_error(std::string("no control ") + name);
    return *widget;
}

// Types the range the way a user would; nothing checks it here, so texts such as "abc" reach the
// row functions as they are.
void setLimits(TrptLabel &dialog, const QString &start, const QString &end)
{
    child<QLineEdit>(dialog, "edStart").setText(start);
    child<QLineEdit>(dialog, "edEnd").setText(end);
}

// The numbers of the rows, in their order.
std::vector<int> numbers(TDataSet &rows, const char *field)
{
    // Rewinds with first() before reading, so a dataset that was already read yields every row
    // again; afterwards the cursor is left at eof.
    std::vector<int> values;
    for (rows.first(); !rows.eof(); rows.next())
        values.push_back(rows.fieldByName(QLatin1String(field)).asInteger());
    return values;
}

// Takes its argument by value, so the caller's vector keeps its order; it is used where a case
// does not fix the order.
std::vector<int> sorted(std::vector<int> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

// Label items whose every sort order differs, and whose item codes come in yet another order
// when compared by their bytes; two lie beyond the default range.
struct LabelRow {
    int number;
    const char *itemCode;
    const char *description;
};
// With the default limits of empty to "99999", only 100000 is left out, as everyLabel shows.
// Compared by bytes, the item codes run "0", "B", "C", "a", "b".
constexpr LabelRow LabelRows[] = {
    {3, "C", "pear"},       {5, "b", "apple"},    {7, "B", "Apple"},
    {99999, "a", "Cherry"}, {100000, "0", "aaa"},
};

struct FormatRow {
    int recId;
    const char *name;
    const char *description;
};
// Every format is inserted with Type 'L'. Names and descriptions both mix cases, and two
// descriptions are equal, so a tie shows how equal keys are ordered.
constexpr FormatRow FormatRows[] = {
    {1, "beta", "Zebra"},
    {2, "alpha", "apple"},
    {3, "Alpha", "zoo"},
    {4, "gamma", "apple"},
};

// Parameterised on TEngine through EngineTest; GetParam decides how adopt connects a second
// session.
class ListReportLimits : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // Stops when the base skipped the engine or failed, so no tables are built on a missing
        // server.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Keeps the form settings file inside the temporary folder, so a place or state stored by
        // one test does not reach the next.
        FormIniFileName = data.path(QStringLiteral("QV3Form.ini"));
        // AppSystemSettings is global and tests change it, such as Language and Username, so each
        // test starts again from the defaults.
        AppSystemSettings = TAppSystemSettings();
        QString error;
        ASSERT_TRUE(CreateTable(db(), LabelsTableDef(), error)) << qPrintable(error);
        ASSERT_TRUE(CreateTable(db(), FormatsTableDef(), error)) << qPrintable(error);
        for (const LabelRow &row : LabelRows)
            insert(QStringLiteral(R"(INSERT INTO "QVLabels" ("LabelNo", "ItemCode", "Description")
                                     VALUES (?, ?, ?))"),
                   {row.number, row.itemCode, row.description});
        for (const FormatRow &row : FormatRows)
            insert(
                QStringLiteral(R"(INSERT INTO "QVFormats" ("RecID", "Type", "Name", "Description")
                                     VALUES (?, 'L', ?, ?))"),
                {row.recId, row.name, row.description});
        // The nexus connects only after the rows are committed through the test's own connection,
        // so it sees all of them.
        nexus = std::make_unique<TDataNexus>();
        adopt(nexus->dbApp);
        DataNexus = nexus.get();
    }
    void TearDown() override
    {
        // Clears the global before the nexus is freed, so DataNexus never points at a destroyed
        // object.
        DataNexus = nullptr;
        nexus.reset();
        FormIniFileName.clear();
    }

    void insert(const QString &sql, const QVariantList &values)
    {
        // A failed ASSERT here returns from this helper only, so SetUp goes on to the next row.
        QSqlQuery query(db().connection());
        ASSERT_TRUE(query.prepare(sql)) << qPrintable(query.lastError().text());
        for (const QVariant &value : values) query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << qPrintable(query.lastError().text());
    }

    // Another connection to the test's database, as another workstation has.
    void adopt(TDatabase &database)
    {
        // SQLite reaches the same database file; PostgreSQL reaches the same database name with
        // the test server's user. Either way it is a separate session.
        if (GetParam() == TEngine::SQLite)
            database.configureSQLite(db().connection().databaseName());
        else
            database.configurePostgreSQL(
                test::PostgresTestServer::host(), test::PostgresTestServer::port(),
                db().connection().databaseName(), test::PostgresTestServer::user());
        QString error;
        ASSERT_TRUE(database.open(error)) << qPrintable(error);
    }

    static std::unique_ptr<TrptLabel> dialog(int sortIndex, const QString &start,
                                             const QString &end)
    {
        // The unique_ptr owns the form, so it is freed when the test's variable goes out of scope.
        std::unique_ptr<TrptLabel> dialog(CreateForm<TrptLabel>());
        // One choice more than the lists know, to stand for an index they do not.
        dialog->setSortOrders({"first", "second", "third", "unknown"});
        // Index 3 is the "unknown" choice, for which no index exists; the cases then expect the
        // right rows in no fixed order.
        child<QComboBox>(*dialog, "edSortOrder").setCurrentIndex(sortIndex);
        setLimits(*dialog, start, end);
        return dialog;
    }

    // Runs the command, handing the dialog to `use`, which closes it.
    static std::optional<TListReportRequest> show(TListReportKind kind,
                                                  const std::function<void(TrptLabel &)> &use)
    {
        std::optional<TListReportRequest> request;
        // The request stays empty when the command returns none, as on Cancel.
        const auto open = [&] {
            request =
                kind == TListReportKind::Labels ? ShowLabelListReport() : ShowFormatListReport();
        };
        // EXPECT rather than ASSERT, because this static helper returns a value; a dialog that
        // never opens is recorded and the empty request is returned.
        EXPECT_TRUE(test::WorkModalDialog<TrptLabel>(open, use)) << "the dialog did not open";
        return request;
    }

    static bool anyDialogLeft()
    {
        // QApplication::topLevelWidgets also lists hidden windows, so an empty result means the
        // dialog was destroyed, not merely hidden.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (qobject_cast<TrptLabel *>(window))
                return true;
        }
        return false;
    }

    // Members are destroyed in reverse order, so the nexus goes before boxes and before the
    // temporary folder.
    test::TempDataDir data;
    test::RecordingMessageBoxes boxes;
    std::unique_ptr<TDataNexus> nexus;
};

}  // namespace

TEST_P(ListReportLimits, F1OpensTheReportLimitsSectionOfTheGuide)
{
    test::RecordingHelpBrowser browser;
    const auto limits = dialog(0, QString(), QString());
    limits->show();
    limits->activateWindow();
    // F1 reaches the dialog's help only once it is the active window and the sort combo has focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(limits.get()));
    auto &sortOrder = child<QComboBox>(*limits, "edSortOrder");
    sortOrder.setFocus();
    QTest::keyClick(&sortOrder, Qt::Key_F1);
    EXPECT_EQ(browser.lastPage(), "list-reports.html#report-limits");
}

TEST_P(ListReportLimits, RowsComeInTheChosenRangeAndOrder)
{
    // Every label within the default range, so 100000 is missing.
    const std::vector<int> everyLabel{3, 5, 7, 99999};
    struct Case {
        TListReportKind kind;
        int sortIndex;  // -1: no choice at all
        const char *start;
        const char *end;
        std::vector<int> keys;
        bool ordered;
    };
    // Limits that are not whole numbers count as 0. So "abc" to 99999 keeps every label, while "5"
    // to "abc", "" to "", "3.5" to "1e6" and a reversed range such as 4 to 2 keep none. With the
    // item code order, 100000 falls outside the range, leaving a, b, B, C, that is 99999, 5, 7, 3.
    // Formats sort 0 orders by name, giving "Alpha" 3, "alpha" 2, "gamma" 4 for RecID 2 to 4.
    // Formats sort 1 puts "Zebra" first and breaks the "apple" tie by RecID, giving 2 then 4.
    const Case cases[] = {
        // The defaults: from 0 up to and with 99999.
        {TListReportKind::Labels, 0, "", "99999", everyLabel, true},
        {TListReportKind::Labels, 0, "abc", "99999", everyLabel, true},
        {TListReportKind::Labels, 0, "4", "7", {5, 7}, true},
        {TListReportKind::Labels, 0, "5", "abc", {}, true},
        {TListReportKind::Labels, 0, "", "", {}, true},
        {TListReportKind::Labels, 0, "3.5", "1e6", {}, true},
        {TListReportKind::Labels, 0, "99999", "100000", {99999, 100000}, true},
        // Item codes as their index compares them: case matters, lower case first.
        {TListReportKind::Labels, 1, "", "99999", {99999, 5, 7, 3}, true},
        // Descriptions without regard to case; equal ones by number.
        {TListReportKind::Labels, 2, "", "99999", {5, 7, 99999, 3}, true},
        {TListReportKind::Labels, 3, "", "99999", everyLabel, false},
        {TListReportKind::Labels, -1, "", "99999", everyLabel, false},
        {TListReportKind::Formats, 0, "2", "4", {3, 2, 4}, true},
        {TListReportKind::Formats, 1, "", "99999", {1, 2, 4, 3}, true},
        {TListReportKind::Formats, 2, "", "99999", {1, 2, 3, 4}, false},
        {TListReportKind::Formats, 0, "4", "2", {}, true},
    };
    for (const Case &c : cases) {
        const bool labels = c.kind == TListReportKind::Labels;
        SCOPED_TRACE(QStringLiteral("%1 sort %2, %3 to %4")
                         .arg(labels ? "labels" : "formats")
                         .arg(c.sortIndex)
                         .arg(c.start, c.end)
                         .toStdString());
        const auto limits = dialog(c.sortIndex, c.start, c.end);
        // Index -1 selects nothing, and clearing the list as well leaves the dialog with no sort
        // order at all.
        if (c.sortIndex < 0)
            limits->setSortOrders({});
        // Opens the rows on the test's own connection rather than the nexus, calling the row
        // functions without the command.
        const auto rows =
            labels ? OpenLabelListRows(*limits, db()) : OpenFormatListRows(*limits, db());
        ASSERT_TRUE(rows->active());
        const std::vector<int> keys = numbers(*rows, labels ? "LabelNo" : "RecID");
        // Where the order is not fixed, only the set of keys is compared, by sorting them.
        EXPECT_EQ(c.ordered ? keys : sorted(keys), c.keys);
        // The limits text repeats the typed texts unchanged, including "abc" and empty ones.
        EXPECT_EQ(limits->reportLimits(),
                  QStringLiteral("%1 from: %2 - to: %3.\r\n")
                      .arg(labels ? "Label Number" : "Format Number", c.start, c.end));
    }
}

TEST(ListReportRangeText, ShowsTheTextsAsGiven)
{
    struct Case {
        const char *caption;
        const char *from;
        const char *to;
        const char *expected;
    } cases[] = {
        {"Label Number", "", "99999", "Label Number from:  - to: 99999.\r\n"},
        {"Format Number", "abc", " 12 ", "Format Number from: abc - to:  12 .\r\n"},
        {"100% of %s", "%d", "%%", "100% of %s from: %d - to: %%.\r\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RangeText(c.caption, c.from, c.to), QString::fromUtf8(c.expected)) << c.caption;
}

TEST_P(ListReportLimits, ViewAndPrintHandOverTheRowsAndCancelRunsNothing)
{
    struct Case {
        const char *how;
        std::function<void(TrptLabel &)> close;
        std::optional<TListReportOutput> output;
    };
    // Returns a closure that captures the button's name, so each case gets its own press.
    const auto press = [](const char *button) {
        return [button](TrptLabel &dialog) { child<QPushButton>(dialog, button).click(); };
    };
    const Case cases[] = {
        {"View", press("btnView"), TListReportOutput::View},
        {"Print", press("btnPrint"), TListReportOutput::Print},
        {"Cancel", press("btnCancel"), std::nullopt},
        {"Esc", [](TrptLabel &d) { QTest::keyClick(&d, Qt::Key_Escape); }, std::nullopt},
        {"close box", [](TrptLabel &d) { d.close(); }, std::nullopt},
    };
    for (const TListReportKind kind : {TListReportKind::Labels, TListReportKind::Formats}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.how);
            // Emplaced inside the callback after the limits are typed, so it counts only
            // statements run once the dialog is being closed.
            std::optional<test::StatementCounter> statements;
            const auto request = show(kind, [&](TrptLabel &dialog) {
                setLimits(dialog, "2", "abc5");
                statements.emplace(nexus->dbApp);
                c.close(dialog);
            });
            // Proves the callback ran; otherwise the counts below would mean nothing.
            ASSERT_TRUE(statements);
            EXPECT_FALSE(anyDialogLeft());
            // Cancel, Esc and the close box must return no request and run no statement.
            if (!c.output) {
                EXPECT_FALSE(request);
                EXPECT_EQ(statements->count(), 0);
                continue;
            }
            ASSERT_TRUE(request);
            EXPECT_GE(statements->count(), 1);
            EXPECT_EQ(request->kind, kind);
            EXPECT_EQ(request->output, *c.output);
            ASSERT_TRUE(request->rows && request->rows->active());
            // With "abc5" as the end, the range runs from 2 to 0 and holds no rows, yet the rows
            // are still active.
            EXPECT_EQ(request->rows->recordCount(), 0);  // "abc5" counts 0
            // The request carries the texts as typed, not the numbers they count as.
            EXPECT_EQ(request->rangeText,
                      QStringLiteral("%1 from: 2 - to: abc5.\r\n")
                          .arg(kind == TListReportKind::Labels ? "Label Number" : "Format Number"));
        }
    }
}

TEST_P(ListReportLimits, TheDialogOffersTheIndexesOfItsTable)
{
    QStringList labelChoices;
    const auto request = show(TListReportKind::Labels, [&](TrptLabel &dialog) {
        auto &orders = child<QComboBox>(dialog, "edSortOrder");
        for (int i = 0; i < orders.count(); ++i) labelChoices << orders.itemText(i);
        // The dialog opens on the first order, with the default limits of empty to "99999".
        EXPECT_EQ(orders.currentIndex(), 0);
        EXPECT_EQ(child<QGroupBox>(dialog, "grpReportLimits").title(), "Label Limits");
        EXPECT_EQ(child<QLineEdit>(dialog, "edStart").text(), "");
        EXPECT_EQ(child<QLineEdit>(dialog, "edEnd").text(), "99999");
        // Choosing Description must give the case-insensitive order, with 5 before 7 for "apple"
        // and "Apple".
        orders.setCurrentIndex(2);
        child<QPushButton>(dialog, "btnView").click();
    });
    EXPECT_EQ(labelChoices, QStringList({"Label Number", "Item Code", "Description"}));
    ASSERT_TRUE(request);
    EXPECT_EQ(numbers(*request->rows, "LabelNo"), std::vector<int>({5, 7, 99999, 3}));

    show(TListReportKind::Formats, [](TrptLabel &dialog) {
        auto &orders = child<QComboBox>(dialog, "edSortOrder");
        // Formats offer two orders, so index 2 in RowsComeInTheChosenRangeAndOrder has no index to
        // use.
        EXPECT_EQ(orders.count(), 2);
        EXPECT_EQ(orders.itemText(0), "Name");
        EXPECT_EQ(orders.itemText(1), "Description");
        EXPECT_EQ(child<QGroupBox>(dialog, "grpReportLimits").title(), "Report Limits");
        child<QPushButton>(dialog, "btnCancel").click();
    });
}

TEST_P(ListReportLimits, AMissingTableOffersNoOrderAndItsFailureFreesTheDialog)
{
    // Removes both the table and its definition row, so the dialog has no indexes to offer.
    exec(QStringLiteral(R"(DROP TABLE "QVLabels")"));
    exec(QStringLiteral(R"(DELETE FROM "qv_table_defs" WHERE table_name = 'QVLabels')"));
    // Starts at -1, so a callback that never ran cannot pass as 0 choices.
    int choices = -1;
    // The failure on Print propagates out of show as EDatabaseEngineError, and the dialog must
    // still be gone afterwards.
    EXPECT_THROW(show(TListReportKind::Labels,
                      [&](TrptLabel &dialog) {
                          choices = child<QComboBox>(dialog, "edSortOrder").count();
                          child<QPushButton>(dialog, "btnPrint").click();
                      }),
                 EDatabaseEngineError);
    EXPECT_EQ(choices, 0);
    EXPECT_FALSE(anyDialogLeft());
}

TEST_P(ListReportLimits, TwoSessionsEachGetTheirOwnRange)
{
    TDatabase other(QStringLiteral("qv_test_other_workstation"));
    adopt(other);
    // Counts PostgreSQL functions in public, or SQLite schema entries other than indexes, so that
    // objects created to hold a session's range would show up.
    const QString functions =
        GetParam() == TEngine::PostgreSQL
            ? QStringLiteral(
                  "SELECT count(*) FROM pg_proc p JOIN pg_namespace n "
                  "ON n.oid = p.pronamespace WHERE n.nspname = 'public'")
            : QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type <> 'index'");
    const QVariantList objectsBefore = column(functions);

    const auto first = dialog(0, "1", "5");
    const auto second = dialog(2, "6", "99999");
    // Each dialog reads on its own session with a different range and order; opening the second
    // must not change the first's rows.
    const auto firstRows = OpenLabelListRows(*first, nexus->dbApp);
    const auto secondRows = OpenLabelListRows(*second, other);
    EXPECT_EQ(numbers(*firstRows, "LabelNo"), std::vector<int>({3, 5}));
    EXPECT_EQ(numbers(*secondRows, "LabelNo"), std::vector<int>({7, 99999}));
    firstRows->close();
    // Reopening must read the first session's range again, giving 3 and 5 once more.
    firstRows->open();
    EXPECT_EQ(numbers(*firstRows, "LabelNo"), std::vector<int>({3, 5}));
    // Nothing is left behind in the database for the next run.
    EXPECT_EQ(column(functions), objectsBefore);
}

// What only a server has: users and their rights.
class ListReportServer : public ListReportLimits {};

TEST_P(ListReportServer, AUserWhoMayOnlyReadGetsTheRows)
{
    // The process id keeps role names apart when several runs share one server.
    const QString reader = QStringLiteral("qv_reader_%1").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(
        test::PostgresTestServer::execute({QStringLiteral("CREATE ROLE %1 LOGIN").arg(reader)}),
        QString());
    // Runs even when an ASSERT leaves early. The grants are revoked first because PostgreSQL
    // refuses to drop a role that still holds privileges.
    const auto dropRole = qScopeGuard([&] {
        exec(QStringLiteral(R"(REVOKE ALL ON "QVLabels", "QVFormats" FROM %1)").arg(reader));
        test::PostgresTestServer::execute({QStringLiteral("DROP ROLE %1").arg(reader)});
    });
    exec(QStringLiteral(R"(GRANT SELECT ON "QVLabels", "QVFormats" TO %1)").arg(reader));
    {
        // Scoped, so this connection closes before the guard drops the role.
        TDatabase readOnly(QStringLiteral("qv_test_reader"));
        readOnly.configurePostgreSQL(test::PostgresTestServer::host(),
                                     test::PostgresTestServer::port(),
                                     db().connection().databaseName(), reader);
        QString error;
        ASSERT_TRUE(readOnly.open(error)) << qPrintable(error);
        const auto labels = dialog(1, "", "99999");
        EXPECT_EQ(numbers(*OpenLabelListRows(*labels, readOnly), "LabelNo"),
                  std::vector<int>({99999, 5, 7, 3}));
        const auto formats = dialog(0, "", "99999");
        // Names sort by bytes here: "Alpha", "alpha", "beta", "gamma".
        EXPECT_EQ(numbers(*OpenFormatListRows(*formats, readOnly), "RecID"),
                  std::vector<int>({3, 2, 1, 4}));
    }
}

// What does not depend on the engine runs on one.
class ListReportDialog : public ListReportLimits {};

TEST_P(ListReportDialog, SpeaksFrench)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    // Language 2 is French, and the guard returns the text language to English for the tests that
    // follow.
    AppSystemSettings.Language = 2;
    const auto english = qScopeGuard([] { SetTextLanguage(QStringLiteral("en")); });
    QStringList texts;
    const auto request = show(TListReportKind::Formats, [&](TrptLabel &dialog) {
        texts << dialog.windowTitle() << child<QGroupBox>(dialog, "grpSortOrder").title()
              << child<QGroupBox>(dialog, "grpReportLimits").title()
              << child<QLabel>(dialog, "lblStart").text() << child<QLabel>(dialog, "lblEnd").text()
              << child<QComboBox>(dialog, "edSortOrder").itemText(0)
              << child<QComboBox>(dialog, "edSortOrder").itemText(1);
        for (const char *button : {"btnView", "btnPrint", "btnCancel"})
            texts << child<QPushButton>(dialog, button).text();
        child<QPushButton>(dialog, "btnView").click();
    });
    EXPECT_EQ(texts, QStringList({"Limites du rapport", "Ordre de tri du rapport",
                                  "Limites du rapport", "Début\u00a0:", "Fin\u00a0:", "Nom",
                                  "Description", "Aperçu", "Imprimer", "Annuler"}));
    ASSERT_TRUE(request);
    // The empty start leaves two spaces before the dash.
    EXPECT_EQ(request->rangeText,
              QStringLiteral("Numéro de format de\u00a0:  - à\u00a0: 99999.\r\n"));

    show(TListReportKind::Labels, [](TrptLabel &dialog) {
        EXPECT_EQ(child<QGroupBox>(dialog, "grpReportLimits").title(), "Limites des étiquettes");
        // The Label List offers its index names as they are.
        EXPECT_EQ(child<QComboBox>(dialog, "edSortOrder").itemText(0), "Label Number");
        child<QPushButton>(dialog, "btnCancel").click();
    });
}

TEST_P(ListReportDialog, OpensCentredOnTheMainWindow)
{
    // A stored place would win over the dialog's own.
    FormIniFileName.clear();
    // At 120,90 with a size of 420 by 330, its centre differs from the screen's, so centring on
    // the screen would fail.
    TsBaseForm mainWindow;
    mainWindow.setGeometry(120, 90, 420, 330);
    mainWindow.show();
    SetMainForm(&mainWindow);
    const auto noMainWindow = qScopeGuard([] { SetMainForm(nullptr); });
    QPoint offset;
    show(TListReportKind::Labels, [&](TrptLabel &dialog) {
        offset = dialog.frameGeometry().center() - mainWindow.frameGeometry().center();
        child<QPushButton>(dialog, "btnCancel").click();
    });
    // Allows 2 pixels for rounding when halving odd sizes.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << ", " << offset.y();
}

TEST_P(ListReportDialog, Screenshot)
{
    const test::ScreenshotFolder folder;
    show(TListReportKind::Labels, [&](TrptLabel &dialog) {
        // Lets pending layout and paint events run, so the grab shows the finished dialog.
        QApplication::processEvents();
        EXPECT_TRUE(dialog.grab().save(folder.path(QStringLiteral("report-limits.png"))));
        child<QPushButton>(dialog, "btnCancel").click();
    });
}

// ListReportLimits runs on both engines, the server-only tests on PostgreSQL, and the
// engine-neutral dialog tests once on SQLite.
QV_INSTANTIATE_ON_BOTH_ENGINES(ListReportLimits);
INSTANTIATE_TEST_SUITE_P(Engines, ListReportServer, testing::Values(TEngine::PostgreSQL),
                         test::EngineParamName);
INSTANTIATE_TEST_SUITE_P(Engines, ListReportDialog, testing::Values(TEngine::SQLite),
                         test::EngineParamName);

}  // namespace qv
