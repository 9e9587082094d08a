#include "framework/core/AppEnvironment.h"
#include "framework/core/AppExceptions.h"
#include "framework/core/DateRoutines.h"
#include "framework/core/MachineInfo.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Version.h"
#include "framework/errorreports/ErrorReports.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/program/TErrorReporting.h"
#include "framework/widgets/services/AppExceptionHandler.h"
#include "framework/widgets/windows/TsBaseMainForm.h"
#include "tests/support/DecliningPostgresServer.h"
#include "tests/support/PostgresTestServer.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSqlRecord>
#include <QTcpServer>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <thread>

namespace qv::test {

namespace {

using namespace std::chrono_literals;

// The report table as the maker's server keeps it.
const QString ReportTable = QStringLiteral(
    "CREATE TABLE \"ZTErr\" (\"Application\" varchar(10), \"Version\" varchar(20), "
    "\"AppVersion\" varchar(20), \"Company\" varchar(80), \"Location\" varchar(80), "
    "\"HardDiskID\" varchar(20), \"HostIP\" varchar(40), \"Username\" varchar(40), "
    "\"ComputerName\" varchar(80), \"ErrorCode\" text, \"ErrorDescr\" text, \"BugReport\" text, "
    "\"DateReceived\" timestamp)");

const QString PublicAddress = QStringLiteral("203.0.113.7");

// The test's own column: whether the row came over an encrypted connection.
const QString EncryptedColumn = QStringLiteral(
    "ALTER TABLE \"ZTErr\" ADD COLUMN \"Encrypted\" boolean "
    "DEFAULT qv_connection_encrypted()");
const QString EncryptedFunction = QStringLiteral(
    "CREATE FUNCTION qv_connection_encrypted() RETURNS boolean LANGUAGE sql AS "
    "'SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()'");

// The rows of the report table, ordered by their description.
std::vector<QSqlRecord> ReportRows(const PostgresCluster &server)
{
    const QString connectionName = QStringLiteral("qv_test_report_rows");
    std::vector<QSqlRecord> rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        db.setHostName(server.host());
        db.setPort(server.port());
        db.setUserName(server.user());
        db.setDatabaseName(QStringLiteral("ZT"));
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(
            QStringLiteral("SELECT * FROM \"ZTErr\" ORDER BY \"ErrorDescr\", \"ErrorCode\"")))
            << query.lastError().text().toStdString();
        while (query.next()) rows.push_back(query.record());
    }
    QSqlDatabase::removeDatabase(connectionName);
    return rows;
}

void ProcessEventsUntil(const std::function<bool()> &done)
{
    const QDateTime limit = QDateTime::currentDateTime().addSecs(30);
    while (!done() && QDateTime::currentDateTime() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class ErrorReportsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PostgresTestServer::available())
            GTEST_SKIP() << "No PostgreSQL test server (QV_TEST_PG_DIR is not set).";
        ASSERT_TRUE(server.started());
        ASSERT_EQ(server.execute({QStringLiteral("CREATE DATABASE \"ZT\"")}), "");
        ASSERT_EQ(
            server.execute({ReportTable, EncryptedFunction, EncryptedColumn}, QStringLiteral("ZT")),
            "");
        // The report server's login comes from libpq's sources only, and so does the root
        // certificate its own certificate is checked against.
        qputenv("PGUSER", server.user().toUtf8());
        qputenv("PGSSLROOTCERT", QFile::encodeName(server.rootCertificate()));
        ApplicationCode = QStringLiteral("QV3");
        AppSystemSettings.CompanyName = QStringLiteral("Corner Shop");
        AppSystemSettings.Username = QStringLiteral("Marie");
        AppSystemSettings.ReportServer = server.address();
        SetReportNetwork({[this] {
                              ++onlineChecks;
                              return online.load();
                          },
                          [] { return PublicAddress; }});
    }
    void TearDown() override
    {
        EXPECT_TRUE(WaitForReports(30s));
        SetReportNetwork({});
        qunsetenv("PGUSER");
        qunsetenv("PGSSLROOTCERT");
        AppSystemSettings = TAppSystemSettings();
    }

    PrivatePostgresServer server{QStringLiteral(QV_POSTGRES_SCRIPT),
                                 PrivatePostgresServer::TTransport::Tls};
    RecordingMessageBoxes boxes;
    std::atomic<bool> online = true;
    std::atomic<int> onlineChecks = 0;
};

}  // namespace

TEST_F(ErrorReportsTest, TwoBugReportsInQuickSuccessionWriteTwoRowsWithTheirOwnTexts)
{
    const TBugReport first = MakeBugReport(QStringLiteral("qv::EListError"),
                                           QStringLiteral("List index out of bounds (5)"),
                                           QStringLiteral("WM_PAINT"), TStackTrace());
    const TBugReport second =
        MakeBugReport(QStringLiteral("std::runtime_error"), QStringLiteral("Disk full"),
                      QStringLiteral("WM_TIMER"), TStackTrace());
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    EXPECT_TRUE(SendBugReport(first, [] { return QStringLiteral("frmMain.WM_PAINT"); }));
    EXPECT_TRUE(SendBugReport(second, [] { return QStringLiteral("frmMain.WM_TIMER"); }));
    ASSERT_TRUE(WaitForReports(30s));

    const std::vector<QSqlRecord> rows = ReportRows(server);
    ASSERT_EQ(rows.size(), 2u);
    const struct {
        const TBugReport &report;
        QString trace;
    } expected[] = {{second, QStringLiteral("frmMain.WM_TIMER")},
                    {first, QStringLiteral("frmMain.WM_PAINT")}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const QSqlRecord &row = rows[i];
        EXPECT_EQ(row.value("Application").toString(), "QV3");
        EXPECT_EQ(row.value("Version").toString(), VersionText + BuildText);
        EXPECT_EQ(row.value("AppVersion").toString(), GetFileVersionText(QString()));
        EXPECT_EQ(row.value("Company").toString(), "Corner Shop");
        EXPECT_EQ(row.value("Location").toString(), "");
        EXPECT_EQ(row.value("HardDiskID").toString(), GetVolumeSerialText("/"));
        EXPECT_EQ(row.value("HostIP").toString(), PublicAddress);
        EXPECT_EQ(row.value("Username").toString(), "Marie");
        EXPECT_EQ(row.value("ComputerName").toString(), GetComputerNameText());
        EXPECT_EQ(row.value("ErrorCode").toString(), expected[i].trace);
        EXPECT_EQ(row.value("ErrorDescr").toString(), expected[i].report.message);
        EXPECT_EQ(row.value("BugReport").toString(), expected[i].report.text());
        EXPECT_TRUE(row.value("Encrypted").toBool());
        const QDateTime received = row.value("DateReceived").toDateTime();
        EXPECT_TRUE(received >= before && received <= QDateTime::currentDateTime().addSecs(1))
            << received.toString(Qt::ISODate).toStdString();
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ErrorReportsTest, AnErrorLogCarriesItsCodeAndDescriptionAndNoBugReport)
{
    EXPECT_TRUE(SendErrorLog(QStringLiteral("31/02/2026"),
                             QStringLiteral("'31/02/2026' is not a valid date")));
    // Without an exception the description stays empty.
    EXPECT_TRUE(SendErrorLog(QStringLiteral("10245"), QString()));
    ASSERT_TRUE(WaitForReports(30s));

    const std::vector<QSqlRecord> rows = ReportRows(server);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].value("ErrorCode").toString(), "10245");
    EXPECT_EQ(rows[0].value("ErrorDescr").toString(), "");
    EXPECT_EQ(rows[1].value("ErrorCode").toString(), "31/02/2026");
    EXPECT_EQ(rows[1].value("ErrorDescr").toString(), "'31/02/2026' is not a valid date");
    for (const QSqlRecord &row : rows) {
        EXPECT_TRUE(row.value("BugReport").isNull());
        EXPECT_FALSE(row.value("DateReceived").isNull());
    }
}

TEST_F(ErrorReportsTest, OfflineOrWithoutAnAddressNoReportIsStarted)
{
    online = false;
    const TBugReport report = MakeBugReport(QStringLiteral("std::runtime_error"),
                                            QStringLiteral("Disk full"), QString(), TStackTrace());
    EXPECT_FALSE(SendBugReport(report, [] { return QString(); }));
    EXPECT_FALSE(SendErrorLog(QStringLiteral("31/02/2026"), QString()));
    EXPECT_EQ(onlineChecks, 2);

    // Reports switched off: not even the network is asked.
    online = true;
    AppSystemSettings.ReportServer.clear();
    EXPECT_FALSE(SendBugReport(report, [] { return QString(); }));
    EXPECT_FALSE(SendErrorLog(QStringLiteral("31/02/2026"), QString()));
    EXPECT_EQ(onlineChecks, 2);

    EXPECT_TRUE(WaitForReports(0ms));
    EXPECT_TRUE(ReportRows(server).empty());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ErrorReportsTest, AReportThatCannotBeWrittenIsDroppedSilently)
{
    const struct {
        const char *failure;
        std::function<bool()> breakServer;
    } cases[] = {
        {"the table cannot be opened",
         [this] {
             return server.execute({QStringLiteral("DROP TABLE \"ZTErr\"")}, QStringLiteral("ZT"))
                 .isEmpty();
         }},
        {"the database is missing",
         [this] { return server.execute({QStringLiteral("DROP DATABASE \"ZT\"")}).isEmpty(); }},
        {"the server refuses connections", [this] { return server.halt(); }},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(c.breakServer()) << c.failure;
        EXPECT_TRUE(SendErrorLog(QStringLiteral("31/02/2026"), QString())) << c.failure;
        EXPECT_TRUE(
            SendBugReport(MakeBugReport(QStringLiteral("std::runtime_error"),
                                        QStringLiteral("Disk full"), QString(), TStackTrace()),
                          [] { return QStringLiteral("frmMain.WM_PAINT"); }))
            << c.failure;
        EXPECT_TRUE(WaitForReports(30s)) << c.failure;
    }
    EXPECT_TRUE(boxes.boxes.empty());
    ASSERT_TRUE(server.resume());
}

// The program's own roads: the exception handler's bug report and a bad date text logged through
// the main window, from the main thread and from a worker.
TEST_F(ErrorReportsTest, TheHandlersReportsAndLoggedErrorsReachTheServer)
{
    const TErrorReporting reporting;
    TsBaseMainForm mainForm;
    SetMainForm(&mainForm);
    TraceText = QStringLiteral("frmMain.WM_PAINT");
    CloseAllText.clear();

    HandleAppException(std::make_exception_ptr(EListError(QStringLiteral("List index (7)"))));
    // The bug report takes the trace text as its row is written: written before the logged
    // errors below run, it holds the trace of the exception.
    ASSERT_TRUE(WaitForReports(30s));
    EXPECT_FALSE(IsValidDateTimeText(QStringLiteral("31/13/2026 main")));
    std::atomic<bool> workerDone = false;
    bool workerAnswer = true;
    std::thread worker([&] {
        workerAnswer = IsValidDateTimeText(QStringLiteral("31/13/2026 worker"));
        workerDone = true;
    });
    ProcessEventsUntil([&] { return workerDone.load(); });
    worker.join();
    EXPECT_FALSE(workerAnswer);
    ASSERT_TRUE(WaitForReports(30s));
    SetMainForm(nullptr);

    const std::vector<QSqlRecord> rows = ReportRows(server);
    ASSERT_EQ(rows.size(), 3u);
    std::map<QString, QSqlRecord> byCode;
    for (const QSqlRecord &row : rows) byCode[row.value("ErrorCode").toString()] = row;
    ASSERT_EQ(byCode.count("frmMain.WM_PAINT"), 1u);
    EXPECT_EQ(byCode["frmMain.WM_PAINT"].value("ErrorDescr").toString(), "List index (7)");
    EXPECT_TRUE(byCode["frmMain.WM_PAINT"]
                    .value("BugReport")
                    .toString()
                    .contains("Exception message: List index (7)"));
    for (const char *text : {"31/13/2026 main", "31/13/2026 worker"}) {
        ASSERT_EQ(byCode.count(text), 1u) << text;
        EXPECT_FALSE(byCode[text].value("ErrorDescr").toString().isEmpty()) << text;
        EXPECT_TRUE(byCode[text].value("BugReport").isNull()) << text;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// The report names the shop, its user, its computer and its address: it goes only over TLS, and
// only to the server that the certificate names, which the root certificate vouches for.
TEST_F(ErrorReportsTest, AReportGoesOnlyToTheServerItsCertificateNames)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString otherRoot = folder.filePath(QStringLiteral("other-root.crt"));
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                   "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-keyout",
                   folder.filePath("other.key"), "-out", otherRoot}),
              0);
    const struct {
        const char *what;
        QString address;
        QString root;
    } cases[] = {
        {"another root certificate", server.address(), otherRoot},
        {"a certificate for another name", QStringLiteral("localhost:%1").arg(server.port()),
         server.rootCertificate()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AppSystemSettings.ReportServer = c.address;
        qputenv("PGSSLROOTCERT", QFile::encodeName(c.root));
        EXPECT_TRUE(SendErrorLog(QStringLiteral("31/02/2026"), QString()));
        ASSERT_TRUE(WaitForReports(30s));
        EXPECT_TRUE(ReportRows(server).empty());
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

// A server, or anyone between, that declines TLS and asks for the password in clear: the report
// is not sent, and nothing of the password leaves.
TEST(ErrorReports, AServerDecliningTlsGetsNeitherTheReportNorThePassword)
{
    const QByteArray password = "report-secret-2718";
    const ScopedEnvironment login("PGPASSWORD", password);
    DecliningPostgresServer server;
    ASSERT_NE(server.port(), 0);
    AppSystemSettings.ReportServer = server.address();
    SetReportNetwork({[] { return true; }, [] { return PublicAddress; }});
    RecordingMessageBoxes boxes;

    EXPECT_TRUE(SendErrorLog(QStringLiteral("31/02/2026"), QStringLiteral("Disk full")));
    EXPECT_TRUE(SendBugReport(MakeBugReport(QStringLiteral("std::runtime_error"),
                                            QStringLiteral("Disk full"), QString(), TStackTrace()),
                              [] { return QStringLiteral("frmMain.WM_PAINT"); }));
    EXPECT_TRUE(WaitForReports(30s));

    EXPECT_GT(server.declinedEncryption(), 0);
    EXPECT_EQ(server.plainStartups(), 0);
    EXPECT_FALSE(server.received().contains(password));
    EXPECT_FALSE(server.received().contains("Disk full"));
    EXPECT_TRUE(boxes.boxes.empty());

    SetReportNetwork({});
    AppSystemSettings = TAppSystemSettings();
}

// A server that takes the connection and never answers: the caller is back at once while the
// report's thread still waits, and the report ends without a word when the server goes away.
TEST(ErrorReports, ASilentServerDoesNotHoldTheCaller)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    AppSystemSettings.ReportServer = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    SetReportNetwork({[] { return true; }, [] { return PublicAddress; }});
    RecordingMessageBoxes boxes;

    EXPECT_TRUE(SendErrorLog(QStringLiteral("31/02/2026"), QString()));
    EXPECT_FALSE(WaitForReports(200ms));
    silent.close();
    EXPECT_TRUE(WaitForReports(30s));
    EXPECT_TRUE(boxes.boxes.empty());

    SetReportNetwork({});
    AppSystemSettings = TAppSystemSettings();
}

}  // namespace qv::test
