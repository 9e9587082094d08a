/*
 * Runs the program's start-up data verification against a test database on SQLite and on
 * PostgreSQL. The fixture builds a fresh data nexus and TData over that database for each verify()
 * call, points the global DataNexus and Data pointers at them, and closeProgram() tears them down
 * again so that one test can simulate several starts. ScriptedQuestions answers the table
 * questions from a queue and records them, and RecordingProgress records the progress lines. The
 * tests cover first creation, a refused table, the rebuild of an older table, the settings
 * migrations chosen by the stored program version, the PriceRoundup rule and the rights of
 * different server logins.
 */
#include "tests/db/EngineTest.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/AppLifecycle.h"
#include "framework/core/IniFile.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Version.h"
#include "framework/db/DataNexus.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/ProgramRole.h"
#include "framework/db/Table.h"
#include "framework/db/TableStore.h"
#include "framework/db/TableVerification.h"
#include "labels/LabelTables.h"
#include "labels/ProductSettings.h"
#include "labels/ProductStartup.h"
#include "labels/TData.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qv;

namespace {

// Answers the table questions from a script and remembers them.
class ScriptedQuestions : public TableQuestions {
public:
    // Construction registers the object as the global question handler and destruction removes it,
    // so an instance must outlive every verify() call that can ask.
    ScriptedQuestions() { SetTableQuestions(this); }
    ~ScriptedQuestions() override { SetTableQuestions(nullptr); }

    // Only the instruction is recorded. Once the scripted answers run out, every further question
    // is answered No.
    Answer ask(const QString &instruction, const QString &) override
    {
        asked << instruction;
        if (answers.empty())
            return Answer::No;
        const Answer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    std::vector<Answer> answers;
    QStringList asked;
};

// One start-up's data verification on either engine, with the program's data module in place.
// What the splash window's progress line showed, in order.
class RecordingProgress : public VerifyProgress {
public:
    void setText(const QString &text) override { shown << text; }
    QStringList shown;
};

class DataVerificationTest : public test::EngineTest {
protected:
    // The global settings and verification state are reset so that values left by an earlier test
    // cannot steer this one's start.
    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        InitVersion();
        AppSystemSettings = TAppSystemSettings();
        ProductSettings = TProductSettings();
        VerificationState = TVerificationState();
    }
    void TearDown() override
    {
        // The objects these globals point to are owned by fixture members, which are destroyed
        // after TearDown, so the globals are cleared first to keep them from dangling.
        Data = nullptr;
        DataNexus = nullptr;
    }

    // Runs VerifyDataFiles as the main block does, with the test's database as the application
    // database.
    int verify(VerifyProgress *progress = nullptr)
    {
        // State is cleared on every call so that flags such as TablesRestructured describe only
        // this start. The nexus has to exist before TData, because TData is built from its dbApp.
        VerificationState = TVerificationState();
        ReadProductIni();
        nexus = std::make_unique<TDataNexus>();
        DataNexus = nexus.get();
        adoptTestDatabase(nexus->dbApp);
        data = std::make_unique<TData>(nexus->dbApp);
        Data = data.get();
        const int result = VerifyDataFiles(progress);
        return result;
    }

    void adoptTestDatabase(TDatabase &dbApp)
    {
        // SQLite runs single-user and needs the Dta folder under DataDir. PostgreSQL runs
        // multi-user and connects as the fixture's login, or as the test server's own user when
        // that login is empty.
        if (GetParam() == TEngine::SQLite) {
            AppSystemSettings.SingleUser = true;
            QDir().mkpath(DataDir + "Dta/");
            dbApp.configureSQLite(db().connection().databaseName());
        } else {
            AppSystemSettings.SingleUser = false;
            dbApp.configurePostgreSQL(test::PostgresTestServer::host(),
                                      test::PostgresTestServer::port(),
                                      db().connection().databaseName(),
                                      login.isEmpty() ? test::PostgresTestServer::user() : login);
        }
    }

    QVariant defaultsValue(const QString &field)
    {
        // Returns the named field of the first defaults row, or an invalid QVariant when the table
        // has no rows.
        const QVariantList values = column(
            QStringLiteral("SELECT %1 FROM %2").arg(db().quoteIdentifier(field), "\"QVDefaults\""));
        return values.isEmpty() ? QVariant() : values.first();
    }

    void closeProgram()
    {
        // TData is released before the nexus whose dbApp it was built from, and each global
        // pointer is cleared as its object goes.
        data.reset();
        Data = nullptr;
        nexus.reset();
        DataNexus = nullptr;
    }

    // The database server's login the program starts under; empty: the cluster's superuser.
    QString login;
    test::TempDataDir folder;
    test::RecordingMessageBoxes boxes;
    std::unique_ptr<TDataNexus> nexus;
    std::unique_ptr<TData> data;
};

using Answer = TableQuestions::Answer;

}  // namespace

TEST_P(DataVerificationTest, FirstStartCreatesTheTablesAndStampsTheVersion)
{
    ScriptedQuestions questions;
    // One YesToAll for the first question covers the creation of every later table, which is why
    // only the defaults question is recorded.
    questions.answers = {Answer::YesToAll};
    RecordingProgress progress;
    ASSERT_EQ(verify(&progress), VerifyReady);
    EXPECT_EQ(progress.shown, (QStringList{"", "Verification is completed."}));
    EXPECT_EQ(questions.asked, QStringList{"QVDefaults - Label System Defaults"});
    for (const TTableDef &table : {DefaultsTableDef(), LabelsTableDef(), FormatsTableDef()})
        EXPECT_TRUE(SameTableStructure(nexus->dbApp, table.Name, table))
            << table.Name.toStdString();
    // The new defaults row gets 1.0 for PriceRoundup and a stamped program version. DataVersion
    // stays null because no older data was converted.
    EXPECT_EQ(data->tblDef.recordCount(), 1);
    EXPECT_EQ(data->tblDef.fieldByName("PriceRoundup").asCurrency(), Currency::fromDouble(1.0));
    EXPECT_EQ(VersionTenThousandths(data->tblDef.fieldByName("ProgVersion").asFloat()), 30204);
    EXPECT_TRUE(data->tblDef.fieldByName("DataVersion").isNull());
    EXPECT_EQ(data->tblDef.fieldByName("ReplaceMask2").asString(), "$,0.00");

    // New data run both settings migrations: the files are written from the import defaults.
    EXPECT_TRUE(QFileInfo::exists(folder.path("AppSystem.ini")));
    // The e-mail migration leaves Email Sent Type at 2, which the test checks in the global
    // settings after the start.
    EXPECT_TRUE(QFileInfo::exists(folder.path("QV3.ini")));
    EXPECT_EQ(AppSystemSettings.EmailSentType, 2);
    closeProgram();

    // The next start finds everything in place.
    ASSERT_EQ(verify(), VerifyReady);
    // The second start asks nothing new and restructures nothing, and the defaults table still has
    // only its single row.
    EXPECT_EQ(questions.asked.size(), 1);
    EXPECT_FALSE(VerificationState.TablesRestructured);
    EXPECT_EQ(data->tblDef.recordCount(), 1);
}

TEST_P(DataVerificationTest, RefusedTableStopsTheStartWithItsName)
{
    ScriptedQuestions questions;
    // Yes creates QVDefaults. No refuses QVLabels, so verification stops there and QVFormats is
    // never created.
    questions.answers = {Answer::Yes, Answer::No};
    EXPECT_EQ(verify(), VerifyFailed);
    EXPECT_EQ(questions.asked.size(), 2);
    ASSERT_FALSE(boxes.boxes.empty());
    EXPECT_EQ(boxes.boxes.back().heading, "Update Failed.");
    EXPECT_EQ(boxes.boxes.back().message,
              "Application will terminate.\r\nQVLabels - Label Details File");
    EXPECT_FALSE(nexus->dbApp.tableExists("QVFormats"));
    // The failure sets the global AppClosing flag, which is cleared again so later tests start
    // without it.
    EXPECT_TRUE(AppClosing);
    AppClosing = false;
}

TEST_P(DataVerificationTest, OlderTableIsRebuiltWithItsRowsAndTheDataVersionStamped)
{
    // Builds QVLabels in an older shape, without ImageFile and with 10 units for ItemCode, and
    // stores two rows in it before the program starts.
    TTableDef older = LabelsTableDef();
    older.Fields.erase(older.Fields.begin() + older.fieldIndex("ImageFile"));
    older.Fields[older.fieldIndex("ItemCode")].Units = 10;
    QString error;
    ASSERT_TRUE(CreateTable(db(), older, error)) << error.toStdString();
    exec("INSERT INTO \"QVLabels\" (\"ItemCode\", \"Description\") VALUES ('A1', 'Apples')");
    exec("INSERT INTO \"QVLabels\" (\"ItemCode\", \"Description\") VALUES ('B2', 'Bread')");

    ScriptedQuestions questions;
    // YesToAll creates the missing tables. The Yes answers the separate must-update question for
    // QVLabels, which is the last one asked.
    questions.answers = {Answer::YesToAll, Answer::Yes};
    ASSERT_EQ(verify(), VerifyReady);
    EXPECT_EQ(questions.asked.last(), "QVLabels - Label Details File\rData file MUST be updated.");
    EXPECT_TRUE(VerificationState.TablesRestructured);
    // The rebuild keeps both rows in LabelNo order and stamps DataVersion at 30101
    // ten-thousandths.
    EXPECT_EQ(column("SELECT \"ItemCode\" FROM \"QVLabels\" ORDER BY \"LabelNo\""),
              (QVariantList{"A1", "B2"}));
    EXPECT_EQ(VersionTenThousandths(data->tblDef.fieldByName("DataVersion").asFloat()), 30101);
}

TEST_P(DataVerificationTest, MigrationsFollowTheStoredProgramVersion)
{
    ScriptedQuestions questions;
    questions.answers = {Answer::YesToAll};
    ASSERT_EQ(verify(), VerifyReady);
    closeProgram();

    // After one normal first start, each case overwrites the stored ProgVersion and removes the
    // two ini files. It then writes an obsolete QVStore.ini and starts again.
    struct Case {
        double stored;
        bool iniFilesMigrated;
        int emailSentType;  // what the e-mail migration leaves in the file, 0 when it does not run
    } cases[] = {{3.0204, false, 0}, {3.0202, false, 0}, {3.0201, false, 2}, {3.0, true, 2}};
    for (const Case &c : cases) {
        exec(QStringLiteral("UPDATE \"QVDefaults\" SET \"ProgVersion\" = %1").arg(c.stored));
        QFile::remove(folder.path("AppSystem.ini"));
        QFile::remove(folder.path("QV3.ini"));
        folder.write("QVStore.ini", "[obsolete]\n");
        ASSERT_EQ(verify(), VerifyReady) << c.stored;
        EXPECT_EQ(QFileInfo::exists(folder.path("QV3.ini")), c.iniFilesMigrated) << c.stored;
        EXPECT_EQ(QFileInfo::exists(folder.path("QVStore.ini")), !c.iniFilesMigrated) << c.stored;
        EXPECT_EQ(IniFile(folder.path("AppSystem.ini")).readInteger("Email", "Email Sent Type", 0),
                  c.emailSentType)
            << c.stored;
        EXPECT_EQ(VersionTenThousandths(data->tblDef.fieldByName("ProgVersion").asFloat()), 30204);
        closeProgram();
    }
}

TEST_P(DataVerificationTest, PriceRoundupOnlyReplacedWhenZero)
{
    ScriptedQuestions questions;
    questions.answers = {Answer::YesToAll};
    ASSERT_EQ(verify(), VerifyReady);
    closeProgram();
    // A zero PriceRoundup is replaced by 1.0 at the next start. A non-zero value such as 0.01 set
    // by the user survives the following start unchanged.
    exec("UPDATE \"QVDefaults\" SET \"PriceRoundup\" = 0");
    ASSERT_EQ(verify(), VerifyReady);
    EXPECT_EQ(data->tblDef.fieldByName("PriceRoundup").asCurrency(), Currency::fromDouble(1.0));
    data->tblDef.edit();
    data->tblDef.fieldByName("PriceRoundup").setAsCurrency(Currency::fromDouble(0.01));
    data->tblDef.post();
    closeProgram();
    ASSERT_EQ(verify(), VerifyReady);
    EXPECT_EQ(data->tblDef.fieldByName("PriceRoundup").asCurrency(), Currency::fromDouble(0.01));
}

// Workstations that start the program under logins of their own: the tables the first one created
// are the shop's, through the program's group role, never through PUBLIC.
TEST_P(DataVerificationTest, AnotherLoginOfTheShopUsesTheTablesTheFirstOneCreated)
{
    // The test is skipped on SQLite.
    if (GetParam() != TEngine::PostgreSQL)
        GTEST_SKIP() << "Logins are the database server's.";
    ScriptedQuestions questions;
    questions.answers = {Answer::YesToAll};
    ASSERT_EQ(verify(), VerifyReady);
    closeProgram();

    // The clerk login is created as a member of the program's role. It passes verification and can
    // write rows to both tables and to the defaults row that the first login created.
    const test::PostgresTestLogin clerk{QLatin1String(ProgramRoleName)};
    ASSERT_TRUE(clerk.error().isEmpty()) << clerk.error().toStdString();
    login = clerk.name();
    ASSERT_EQ(verify(), VerifyReady)
        << (boxes.boxes.empty() ? "" : boxes.boxes[0].message.toStdString());
    for (const char *table : {LabelsTableName, FormatsTableName}) {
        const auto rows = NewTable(nexus->dbApp, QLatin1String(table), QString(), true);
        rows->append();
        // Field 1 is written because field 0 of the labels table is its auto-increment key.
        rows->field(1).setAsString(QStringLiteral("X"));
        rows->post();
        EXPECT_EQ(rows->recordCount(), 1) << table;
    }
    data->tblDef.edit();
    data->tblDef.fieldByName("Field1").setAsString(QStringLiteral("Origin"));
    data->tblDef.post();
    closeProgram();

    // A login that is not a member is told which right it lacks and how it gets it.
    const test::PostgresTestLogin stranger;
    ASSERT_TRUE(stranger.error().isEmpty()) << stranger.error().toStdString();
    login = stranger.name();
    EXPECT_EQ(verify(), VerifyFailed);
    // This is the only box the test has recorded so far. The login without membership fails while
    // reading qv_table_defs, before any table is touched.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Update Failed.");
    EXPECT_EQ(boxes.boxes[0].message,
              "Application will terminate.\r\nThe login \"" + stranger.name() +
                  "\" has no right to read the table \"qv_table_defs\".\rA database "
                  "administrator gives it the rights by making it a member of the role "
                  "\"quorvel_users\".");
    EXPECT_TRUE(AppClosing);
    AppClosing = false;
    closeProgram();

    // A login an administrator let read only is told which table it may not change.
    const test::PostgresTestLogin reader;
    ASSERT_TRUE(reader.error().isEmpty()) << reader.error().toStdString();
    // The reader gets SELECT on every table, so verification passes, but posting a new label row
    // throws EDatabaseError naming QVLabels.
    exec("GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + reader.name());
    login = reader.name();
    ASSERT_EQ(verify(), VerifyReady);
    const auto items = NewTable(nexus->dbApp, QLatin1String(LabelsTableName), QString(), true);
    items->append();
    items->field(1).setAsString(QStringLiteral("Y"));
    try {
        items->post();
        ADD_FAILURE() << "posted without the right";
    } catch (const EDatabaseError &refused) {
        EXPECT_EQ(refused.message(), "The login \"" + reader.name() +
                                         "\" has no right to change the table \"QVLabels\".\rA "
                                         "database administrator gives it the rights by making it "
                                         "a member of the role \"quorvel_users\".");
    }
    // Cancel leaves the append state before the program closes. The REVOKE then strips the
    // reader's grants from the shared cluster.
    items->cancel();
    closeProgram();
    exec("REVOKE ALL ON ALL TABLES IN SCHEMA public FROM " + reader.name());
}

// Each test runs once per engine, and GetParam() reports which engine is in use.
QV_INSTANTIATE_ON_BOTH_ENGINES(DataVerificationTest);
