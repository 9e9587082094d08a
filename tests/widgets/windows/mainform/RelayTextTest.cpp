/*
 * Exercises the message relay against a PostgreSQL test database, and is skipped when no server is
 * available. The fixture starts the program's own relay client as user Marie in multi-user mode
 * and activates a second TMessageRelay describing user Paul, from which texts are sent to the
 * program's client. MessageCounter event filters count which window messages reach the shell or a
 * work form, and the tests read back what was written to MlMsg.Txt. The clock is fixed, so the
 * time written beside each received text can be predicted.
 */
#include "tests/widgets/windows/mainform/MainFormTest.h"

#include "framework/core/DateTime.h"
#include "framework/db/DataNexus.h"
#include "framework/db/MessageRelay.h"
#include "framework/devices/ScannerControl.h"
#include "framework/widgets/program/AppMessageRelay.h"
#include "framework/widgets/program/TfrmSplash.h"
#include "tests/devices/PseudoTerminal.h"
#include "tests/support/PostgresTestServer.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <memory>

namespace qv::test {

namespace {

// Counts the window messages of one number that reach a window.
class MessageCounter : public QObject {
public:
    // Window messages arrive as events of type QEvent::User plus their number, so number 5 is
    // matched as event type 1005.
    MessageCounter(QObject *window, int number) : m_type(QEvent::User + number)
    {
        window->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        // Returning false lets every event reach the window unchanged; the counter only observes.
        return false;
    }

private:
    int m_type;
};

// The program's relay client started on a database of the test cluster as in multi-user mode,
// and a second client with a connection of its own, as another copy of the program on another
// computer has, to send from.
class RelayTextTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        if (!PostgresTestServer::available() || !database.error().isEmpty())
            GTEST_SKIP() << "No PostgreSQL test server.";
        nexus.dbApp.configurePostgreSQL(PostgresTestServer::host(), PostgresTestServer::port(),
                                        database.name(), PostgresTestServer::user());
        QString error;
        ASSERT_TRUE(nexus.dbApp.open(error)) << error.toStdString();
        // The global DataNexus points at this fixture's nexus until TearDown clears it.
        DataNexus = &nexus;
        // Multi-user mode is needed for StartMessageRelay to create a client;
        // NoRelayIsStartedInSingleUserMode shows that single-user mode leaves RelayClient null.
        AppSystemSettings.SingleUser = false;
        AppSystemSettings.Username = QStringLiteral("Marie");
        StartMessageRelay();
        ASSERT_NE(RelayClient, nullptr);
        ASSERT_TRUE(RelayClient->active());

        // Paul at "office" is what the expected header names, as in "Received from Paul:
        // (office)".
        other.setDescription(RelayDescription("", "Paul", "office", "192.0.2.70", "Quorvel"));
        ASSERT_TRUE(other.activate(nexus.dbApp, error)) << error.toStdString();
        // Every Now() call returns this instant, so the header built by received() matches the one
        // written when the text arrives.
        SetClock([] { return QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5)); });
    }

    void TearDown() override
    {
        // The clock is restored first; the program's client is deleted before the sender is
        // deactivated and before DataNexus is cleared.
        SetClock(nullptr);
        delete RelayClient;
        other.deactivate();
        DataNexus = nullptr;
        MainFormTest::TearDown();
    }

    void send(TMessageRelay &from, const QString &text)
    {
        QString error;
        // Every text goes to the program's own client id.
        ASSERT_TRUE(from.sendText(RelayClient->clientId(), text, error)) << error.toStdString();
    }

    QString received() const
    {
        // The header line expected after a text from Paul: the fixed time formatted as "ddddd tt"
        // follows " at ".
        return "Received from Paul: (office) at " + FormatDateTime("ddddd tt", Now());
    }

    QString messagesPath() const { return data.path(QStringLiteral("MlMsg.Txt")); }

    QByteArray messages() const
    {
        QFile file(messagesPath());
        // A missing or unreadable file gives an empty array, so a test can compare contents
        // without checking that the file exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    PostgresTestDatabase database;
    TDataNexus nexus;
    TMessageRelay other;
};

TEST_F(RelayTextTest, ATextIsAddedToTheMessageFileWithItsSenderAndEarlierMessagesStay)
{
    TShellForm *shell = newShell();
    MessageCounter told(shell, WM_RELAYTEXT);
    // Earlier messages, and bytes no message of ours would hold: none of it may change.
    const QByteArray earlier(
        "Old note\r\nReceived from Anne: (till-3) at 01/02/2026\r\n\r\n"
        "\xff\xfe no line end");
    // Seeds the message file; everything new is expected after these bytes.
    data.write("MlMsg.Txt", earlier);

    send(other, "Two lines\r\nfor Marie");
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.count == 1; }, 5000));
    // Expected block: the text as sent, CRLF, the header, then CRLF twice; converted with
    // toLocal8Bit like the file contents.
    const QByteArray first = ("Two lines\r\nfor Marie\r\n" + received() + "\r\n\r\n").toLocal8Bit();
    EXPECT_EQ(messages(), earlier + first);

    // An empty text stores nothing and still tells the main window.
    send(other, "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.count == 2; }, 5000));
    EXPECT_EQ(messages(), earlier + first);

    // A sender gone before its text arrived is not known any more.
    TMessageRelay leaving;
    leaving.setDescription(RelayDescription("", "Anne", "till-3", "192.0.2.71", "Quorvel"));
    QString error;
    ASSERT_TRUE(leaving.activate(nexus.dbApp, error)) << error.toStdString();
    send(leaving, "Bye");
    leaving.deactivate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return told.count == 3; }, 5000));
    // For a sender no longer known, the header is empty, so "Bye" is followed by CRLF, an empty
    // header line ended by CRLF, and one more CRLF.
    EXPECT_EQ(messages(), earlier + first + "Bye\r\n\r\n\r\n");
}

TEST_F(RelayTextTest, ControlTextsReopenTheScannerAndRefreshTheData)
{
    PseudoTerminal gone;
    // The scanner is configured through this link, so the device behind it can be swapped without
    // editing Scanners.ini.
    DeviceLink plug(gone);
    data.write("Scanners.ini", "[Counter]\nBackend=Serial\nDevice=" + plug.path().toUtf8());
    AppSystemSettings.OposScanner = QStringLiteral("Counter");
    TShellForm *shell = newShell();
    TWorkForm *work = newWorkForm();
    MessageCounter refreshed(work, WM_REFRESHDATA);
    MessageCounter told(shell, WM_RELAYTEXT);
    // The carriage return ends the code, which then reaches the active work form.
    gone.send("A1\r");
    ASSERT_EQ(work->scannedCodes, QStringList{"A1"});
    gone.unplug();
    QTest::qWait(200);
    PseudoTerminal again;
    // The scanner keeps its old device until it reopens; only a reopen lets it read from the new
    // terminal.
    plug.pointTo(again);

    // Texts that mark themselves as control texts but ask for nothing known do nothing.
    MessageCounter reopened(shell, WM_SCANNERREOPEN);
    // Character 1 marks a control text; a bare marker and "7" are sent first, and only the later
    // "8x" is expected to cause a reopen.
    for (const QString &text : {QString(QChar(1)), QString(QChar(1)) + "7"}) send(other, text);
    send(other, QString(QChar(1)) + "8x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return reopened.count == 1; }, 5000));
    // A code read through the new terminal proves the scanner reopened.
    again.send("B2\r");
    EXPECT_EQ(work->scannedCodes, (QStringList{"A1", "B2"}));
    EXPECT_EQ(refreshed.count, 0);

    send(other, QString(QChar(1)) + "9");
    ASSERT_TRUE(QTest::qWaitFor([&] { return refreshed.count == 1; }, 5000));
    // A short extra wait catches a second refresh that a single qWaitFor would miss.
    QTest::qWait(100);
    EXPECT_EQ(refreshed.count, 1);
    EXPECT_EQ(reopened.count, 1);
    // Control texts never reach the shell as relay texts and write no message file.
    EXPECT_EQ(told.count, 0);
    EXPECT_FALSE(QFile::exists(messagesPath()));
}

TEST_F(RelayTextTest, ANewLoginDescribesTheClientAgain)
{
    // The user the settings name, confirmed with Enter in the login.
    AppSystemSettings.Username = QStringLiteral("Claire");
    // A splash is shown first so Login runs under it as at program start.
    ShowSplash(QStringLiteral("Quorvel"), QString(), QStringLiteral("2022"));
    QTimer answer;
    answer.setInterval(5);
    // Polls every 5 ms for the modal login, presses Return on its focused widget or on the dialog
    // itself, then stops so the key is sent only once.
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (QWidget *login = QApplication::activeModalWidget()) {
            answer.stop();
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus && login->isAncestorOf(focus) ? focus : login, Qt::Key_Return);
        }
    });
    answer.start();
    // Login blocks in its own modal loop, which is why the timer is started beforehand.
    EXPECT_EQ(Login(), mrOk);
    FreeSplash();
    ASSERT_TRUE(RelayClient->active());
    const QList<TRelayClient> clients = other.connectedClients();
    // Two clients: the program's own and the sending one; the program's is expected last.
    ASSERT_EQ(clients.size(), 2);
    EXPECT_EQ(RelayDescriptionField(clients.last().description, TRelayField::User), "Claire");
    EXPECT_EQ(clients.last().description, BuildRelayDescription());
}

TEST_F(MainFormTest, NoRelayIsStartedInSingleUserMode)
{
    TDataNexus nexus;
    DataNexus = &nexus;
    AppSystemSettings.SingleUser = true;
    StartMessageRelay();
    // Even an explicit description update creates no client in single-user mode.
    UpdateRelayDescription();
    EXPECT_EQ(RelayClient, nullptr);
    DataNexus = nullptr;
}

}  // namespace

}  // namespace qv::test
