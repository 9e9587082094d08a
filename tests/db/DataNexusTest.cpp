/*
 * Tests opening the database: splitting a port from a server address, choosing the server from the
 * command line or settings, and the dialogs when a multi-user server cannot be reached or an alias
 * is unknown. Other tests cover message language when the client library or the program speaks
 * French, reconnecting after a lost connection, and single-user opening when the lock is held,
 * cannot be written or the file is damaged. Dialogs are captured by RecordingMessageBoxes, whose
 * preset answers steer the code and whose records the tests check. Tests that change process-wide
 * state (settings, DataNexus, environment, locale, file-size limit) restore it afterwards.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string>

#include "framework/core/AppLifecycle.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "tests/support/PostgresTestServer.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>

using namespace qv;

TEST(DataNexus, PortIsSplitOffTheServerAddress)
{
    // Going by the cases, a number after a colon is the port, and a missing, empty or out-of-range
    // port gives 16000. The colon part leaves the server name even then, and an address without a
    // colon, even all digits, stays whole.
    struct Case {
        const char *address, *server;
        int port;
    } cases[] = {
        {"server:16001", "server", 16001},
        {"myserver:16002", "myserver", 16002},
        {"10.0.0.7", "10.0.0.7", 16000},
        {"192.168.1.5", "192.168.1.5", 16000},
        {"server:", "server", 16000},
        {"server", "server", 16000},
        {"", "", 16000},
        {"12345", "12345", 16000},
        {"host:99999999999", "host", 16000},
    };
    for (const Case &c : cases) {
        QString server = c.address;
        EXPECT_EQ(SplitServerPort(server), c.port) << c.address;
        EXPECT_EQ(server, c.server) << c.address;
    }
}

TEST(DataNexus, CommandLineServerTakesPrecedenceUnlessItIsASwitch)
{
    // The argument list starts with the program name. A second argument is used unless it starts
    // with "/", and ServerName is only read, never changed.
    AppSystemSettings.ServerName = "shop:16001";
    EXPECT_EQ(ServerAddress({"QV3", "myserver:16002"}), "myserver:16002");
    EXPECT_EQ(ServerAddress({"QV3", "/x"}), "shop:16001");
    EXPECT_EQ(ServerAddress({"QV3"}), "shop:16001");
    EXPECT_EQ(AppSystemSettings.ServerName, "shop:16001");
    // Global settings are reset so later tests do not see this server name.
    AppSystemSettings = TAppSystemSettings();
}

namespace {

// Multi-user connection attempts against the test cluster, with the program's arguments left out.
class RemoteConnectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::PostgresTestServer::available())
            GTEST_SKIP() << "no PostgreSQL test server";
        // Fresh settings with SingleUser off, so ConnectDatabase takes the multi-user path.
        AppSystemSettings = TAppSystemSettings();
        AppSystemSettings.SingleUser = false;
        // libpq reads PGUSER, so the connection is made as the test cluster's user; TearDown
        // unsets it.
        qputenv("PGUSER", test::PostgresTestServer::user().toUtf8());
        // alias is built before SetUp runs; its error is checked here so a failed test database
        // stops the test.
        ASSERT_TRUE(alias.error().isEmpty()) << alias.error().toStdString();
    }
    void TearDown() override
    {
        qunsetenv("PGUSER");
        AppSystemSettings = TAppSystemSettings();
    }

    QString liveServer() const
    {
        return QStringLiteral("127.0.0.1:%1").arg(test::PostgresTestServer::port());
    }

    test::PostgresTestDatabase alias;
    test::RecordingMessageBoxes boxes;
    TDatabase database{QStringLiteral("remote-connection-test")};
};

// A port on which nothing listens: the connection is refused at once.
const QString DeadServer = QStringLiteral("127.0.0.1:1");

}  // namespace

TEST_F(RemoteConnectionTest, UnreachableServerOffersAnotherUntilOneAnswers)
{
    AppSystemSettings.ServerName = DeadServer;
    boxes.confirmAnswer = mrYes;
    // The answer is padded with spaces, while the saved ServerName is expected without them, so
    // the entered address must be trimmed.
    boxes.inputAnswers = {QStringLiteral("  ") + liveServer() + QStringLiteral("  ")};
    EXPECT_TRUE(ConnectDatabase(database, alias.name(), false));
    // Only the "does not answer" confirmation is recorded as a box; the new address is taken from
    // inputAnswers.
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Confirmation);
    EXPECT_EQ(boxes.boxes[0].heading, "Server Address: " + DeadServer);
    EXPECT_TRUE(boxes.boxes[0].message.startsWith(
        "The database server does not answer. Please ensure server is running and is accessible "
        "on the network.\r\rDo you wish to specify another server?\r\rDetails: "))
        << boxes.boxes[0].message.toStdString();
    // The address that answered is stored in the settings.
    EXPECT_EQ(AppSystemSettings.ServerName, liveServer());
    EXPECT_TRUE(database.isOpen());
}

TEST_F(RemoteConnectionTest, DecliningAnotherServerOrBeingSilentGivesUp)
{
    AppSystemSettings.ServerName = DeadServer;
    boxes.confirmAnswer = mrNo;
    EXPECT_FALSE(ConnectDatabase(database, alias.name(), false));
    EXPECT_EQ(boxes.boxes.size(), 1u);
    // With the last argument true, the dead server gives false without another box.
    EXPECT_FALSE(ConnectDatabase(database, alias.name(), true));
    EXPECT_EQ(boxes.boxes.size(), 1u);
}

TEST_F(RemoteConnectionTest, EmptyAddressIsAskedForAndNeverMeansALocalServer)
{
    // Cancelled: the empty address goes the way of a server that cannot be found.
    boxes.confirmAnswer = mrNo;
    // ServerName is empty after SetUp, so the address is asked for first, recorded in queries
    // apart from boxes.
    EXPECT_FALSE(ConnectDatabase(database, alias.name(), false));
    ASSERT_EQ(boxes.queries.size(), 1u);
    EXPECT_EQ(boxes.queries[0].heading, "Server Address");
    EXPECT_EQ(boxes.queries[0].message, "Please Enter Server Address:");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Confirmation);

    // A second attempt on the same boxes object, now answering with the live address.
    boxes.inputAnswers = {liveServer()};
    EXPECT_TRUE(ConnectDatabase(database, alias.name(), false));
    EXPECT_EQ(AppSystemSettings.ServerName, liveServer());
}

TEST_F(RemoteConnectionTest, UnknownAliasIsReportedEvenWhenSilent)
{
    AppSystemSettings.ServerName = liveServer();
    // The unknown alias is shown even with the last argument true, unlike the dead server, which
    // goes unreported.
    EXPECT_FALSE(ConnectDatabase(database, QStringLiteral("no_such_alias"), true));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Alias \"no_such_alias\" is not found.");
}

namespace {

// libpq's messages in French, as on a French workstation: LANGUAGE picks the catalog, and a
// "C" message locale, which would ignore it, becomes C.UTF-8.
class FrenchClientMessages {
public:
    FrenchClientMessages() : m_language(qgetenv("LANGUAGE"))
    {
        // The current name is copied into a std::string because the pointer setlocale returns may
        // be overwritten by the next call.
        m_messages = std::setlocale(LC_MESSAGES, nullptr);
        if (m_messages == "C" || m_messages == "POSIX")
            std::setlocale(LC_MESSAGES, "C.UTF-8");
        qputenv("LANGUAGE", "fr");
    }
    ~FrenchClientMessages()
    {
        qputenv("LANGUAGE", m_language);
        // The saved message locale is put back after LANGUAGE, undoing the constructor's steps in
        // reverse.
        std::setlocale(LC_MESSAGES, m_messages.c_str());
    }

private:
    QByteArray m_language;
    std::string m_messages;
};

}  // namespace

TEST_F(RemoteConnectionTest, ServerNotFoundIsRecognisedWhateverLanguageTheClientSpeaks)
{
    FrenchClientMessages french;
    AppSystemSettings.ServerName = DeadServer;
    boxes.confirmAnswer = mrNo;
    EXPECT_FALSE(ConnectDatabase(database, alias.name(), false));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The client library did speak French: the test proves nothing otherwise.
    EXPECT_TRUE(boxes.boxes[0].message.contains(QStringLiteral("Connexion refusée")))
        << boxes.boxes[0].message.toStdString();
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Confirmation);
    // With French library text the failure is still recognised as a server that does not answer,
    // with the same heading as in English.
    EXPECT_EQ(boxes.boxes[0].heading, "Server Address: " + DeadServer);
}

namespace {

// The program set to French, while the client library speaks the workstation's language.
class FrenchProgram {
public:
    // Registers the catalogs from QV_LOCALE_DIR and switches the program's texts to French; the
    // destructor switches to English, not to whatever was set before.
    FrenchProgram()
    {
        RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
        SetTextLanguage(QStringLiteral("fr"));
    }
    ~FrenchProgram() { SetTextLanguage(QStringLiteral("en")); }
};

// The library's own words stand only after the details label, never in the program's sentences.
void ExpectLibraryWordsOnlyAsTheDetail(const QString &message, const QString &programsWords)
{
    EXPECT_TRUE(message.startsWith(programsWords)) << message.toStdString();
    // The French label has a no-break space before the colon. It must be found past position 0, so
    // some program text precedes it.
    const qsizetype details = message.indexOf(QStringLiteral("\r\rDétails\u00a0: "));
    ASSERT_GT(details, 0) << message.toStdString();
    // Words of the driver's or library's error: driver name, host, a port number, and "onnexion",
    // which matches "Connexion" and "connexion" alike.
    for (const char *libraryWord : {"QPSQL", "127.0.0.1", "5432", "connection", "onnexion"})
        EXPECT_FALSE(message.left(details).contains(QLatin1String(libraryWord)))
            << message.toStdString();
    // The detail does carry the library's error, which names the host.
    EXPECT_TRUE(message.mid(details).contains(QStringLiteral("127.0.0.1")))
        << message.toStdString();
}

}  // namespace

// A French workstation whose server cannot be reached: the question is French throughout.
TEST_F(RemoteConnectionTest, UnreachableServerIsAskedAboutInTheProgramsLanguage)
{
    FrenchProgram french;
    AppSystemSettings.ServerName = DeadServer;
    boxes.confirmAnswer = mrNo;
    EXPECT_FALSE(ConnectDatabase(database, alias.name(), false));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    ExpectLibraryWordsOnlyAsTheDetail(
        boxes.boxes[0].message,
        QStringLiteral("Le serveur de base de données ne répond pas. Veuillez vérifier que le "
                       "serveur fonctionne et qu'il est accessible sur le réseau.\r\r"
                       "Voulez-vous indiquer un autre serveur"));
}

namespace {

// Says Yes to the first question and No to the next.
class YesThenNo : public test::RecordingMessageBoxes {
public:
    int show(TMsgDlgType type, const QString &heading, const QString &message, bool sound) override
    {
        // The box is recorded by the base class with the answer set so far, and only then is No
        // set for every later confirmation.
        const int answer = RecordingMessageBoxes::show(type, heading, message, sound);
        if (type == TMsgDlgType::Confirmation)
            confirmAnswer = mrNo;
        return answer;
    }
};

}  // namespace

// The connection was lost and the server is still down when the user asks to reconnect: the next
// question says so in the program's language, the library's words only its detail.
TEST(LostConnection, AFailedReconnectIsToldInTheProgramsLanguage)
{
    FrenchProgram french;
    TDataNexus nexus;
    // HandleLostConnection works through the global DataNexus, so the local nexus is installed and
    // cleared right after.
    DataNexus = &nexus;
    // Nothing listens on port 1: every connection is refused.
    nexus.dbApp.configurePostgreSQL(QStringLiteral("127.0.0.1"), 1, QStringLiteral("qv3"),
                                    QStringLiteral("admin"));
    YesThenNo boxes;
    boxes.confirmAnswer = mrYes;
    HandleLostConnection();
    DataNexus = nullptr;
    // AppClosing and the posted meta-calls are cleared so the stop the failure asked for cannot
    // end a later test's event loop.
    AppClosing = false;
    QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    ASSERT_EQ(boxes.boxes.size(), 3u);
    // boxes[1] must be a confirmation: the question after the failed reconnect.
    EXPECT_EQ(boxes.boxes[1].type, TMsgDlgType::Confirmation);
    ExpectLibraryWordsOnlyAsTheDetail(
        boxes.boxes[1].message,
        QStringLiteral("Le programme n'a pas pu se reconnecter au serveur de base de données. "
                       "Veuillez vérifier que le serveur fonctionne et qu'il est accessible sur "
                       "le réseau.\r\rVoulez-vous vous reconnecter"));
}

namespace {

// A file-size limit of nothing makes every write into a file fail, as on a full disk.
class FullDisk {
public:
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // SIGXFSZ would end the process at the first write past the limit; with it ignored, the
        // write fails with EFBIG instead.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops to 0 while the hard limit stays, so the destructor can raise
        // it back.
        const rlimit nothing = {0, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &nothing);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }

private:
    rlimit m_saved = {};
    void (*m_signal)(int) = nullptr;
};

class SingleUserOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppSystemSettings = TAppSystemSettings();
        DataNexus = &nexus;
        // The app database is connected in single-user mode before each test; the tests then call
        // OpenAppDatabase themselves.
        ASSERT_TRUE(ConnectDatabase(nexus.dbApp, QStringLiteral("QV3"), true));
    }
    void TearDown() override
    {
        DataNexus = nullptr;
        // The stop the failure asked for must not end a later test's event loop.
        AppClosing = false;
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
    }

    test::TempDataDir folder;
    test::RecordingMessageBoxes boxes;
    TDataNexus nexus;
};

}  // namespace

TEST_F(SingleUserOpenTest, OnlyAnotherInstanceHoldingTheDataIsReportedAsOne)
{
    QLockFile otherInstance(folder.path("Dta/Quorvel.lock"));
    // Holds the lock as another instance would; tryLock(0) does not wait.
    ASSERT_TRUE(otherInstance.tryLock(0));
    EXPECT_FALSE(OpenAppDatabase(nexus.dbApp));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading,
              "In single user mode, data files could not be opened more than once.");
    EXPECT_FALSE(nexus.dbApp.isOpen());
}

TEST_F(SingleUserOpenTest, LockThatCannotBeWrittenSaysWhy)
{
    {
        // Scoped so the limit is lifted before the box is checked.
        FullDisk full;
        EXPECT_FALSE(OpenAppDatabase(nexus.dbApp));
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Error);
    EXPECT_EQ(boxes.boxes[0].heading, "Cannot connect to specified database.");
    EXPECT_TRUE(boxes.boxes[0].message.contains(folder.path("Dta")))
        << boxes.boxes[0].message.toStdString();
    // The message names the data folder and the system's text for EFBIG, the error the size limit
    // gives.
    EXPECT_TRUE(boxes.boxes[0].message.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
        << boxes.boxes[0].message.toStdString();
    EXPECT_FALSE(nexus.dbApp.isOpen());
}

// A database file whose first pages were overwritten: opening it says the database is damaged and
// how to put the last backup back, SQLite's words only as the detail.
TEST_F(SingleUserOpenTest, DamagedFileSaysToPutTheLastBackupBack)
{
    // The trailing slash is kept, and the expected message quotes the path with it.
    AppSystemSettings.BackupDir = folder.path("Backups/");
    QDir().mkpath(AppSystemSettings.BackupDir);
    // 8192 bytes of 'Z' over the start leave SQLite no valid header to read.
    folder.write("Dta/Quorvel.db", QByteArray(8192, 'Z'));
    EXPECT_FALSE(OpenAppDatabase(nexus.dbApp));
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Cannot connect to specified database.");
    EXPECT_EQ(boxes.boxes[0].message,
              "The database is damaged.\rClose the program and put the last backup back: copy "
              "\"Quorvel.db\" from the Backup Directory (" +
                  folder.path("Backups/") + ") over " + folder.path("Dta/Quorvel.db") +
                  ".\r\rDetails: file is not a database Unable to execute statement");
    // A failed open leaves the damaged file exactly as it was.
    EXPECT_EQ(folder.read("Dta/Quorvel.db"), QByteArray(8192, 'Z'));
}
