/*
 * Tests how a prepared report is mailed. ReportMailFor works out the attachment name, subject and
 * body from the report's options and tag. MailReport either opens the TdlgReportMail dialog, which
 * sends over SMTP to a local SmtpTestServer, or hands the PDF to an xdg-email found on the PATH,
 * here a shell stub that records its arguments. The fixture swaps the process-wide settings,
 * report language, temp folder, data export and password store in SetUp and restores them in
 * TearDown, so each test starts from default settings and an empty temp folder. Message boxes land
 * in boxes, and doneCount counts the runs of MailReport's callback.
 */
#include "framework/core/AppEnvironment.h"
#include "framework/core/ReportLanguage.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportUnits.h"
#include "framework/widgets/reports/TDataExport.h"
#include "framework/widgets/reports/TMailPasswordStore.h"
#include "framework/widgets/reports/TdlgReportMail.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/OpenDialog.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/SmtpTestServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <mutex>

namespace qv::test {

namespace {

// A keyring of the test's own, asked from the mail's worker thread.
class RecordingPasswords : public TMailPasswordStore {
public:
    // Entries are keyed by server and user joined with a bar. A missing entry gives a null
    // QString, which is what makes the dialog ask for a password in the sending test.
    QString lookup(const QString &server, const QString &user) override
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_passwords.find(server + u'|' + user);
        return found == m_passwords.end() ? QString() : found->second;
    }
    void store(const QString &server, const QString &user, const QString &password) override
    {
        const std::lock_guard lock(m_mutex);
        m_passwords[server + u'|' + user] = password;
    }
    void forget(const QString &server, const QString &user) override
    {
        const std::lock_guard lock(m_mutex);
        m_passwords.erase(server + u'|' + user);
    }

private:
    // Guards the map, since lookups come from the mail's worker thread while the test thread calls
    // lookup and the store is also written.
    std::mutex m_mutex;
    std::map<QString, QString> m_passwords;
};

// One A4-sized page, 210 by 297, with a single memo whose text the pdftotext check later looks for
// in the received attachment. Name, description and recipient become the report options, and tag
// decides the report language.
std::shared_ptr<TPreparedReport> OneLineReport(const QString &name, const QString &description,
                                               const QString &recipient, int tag)
{
    auto memo = std::make_unique<TMemoView>();
    memo->setText(QStringLiteral("Twelve labels to check"));
    memo->setWidth(MmToReportUnits(120));
    memo->setHeight(MmToReportUnits(10));
    auto report = std::make_shared<TPreparedReport>();
    report->pages.push_back(TPreparedPage{210, 297, {}});
    report->pages[0].objects.push_back(std::move(memo));
    report->options = TReportOptions{name, description, recipient};
    report->tag = tag;
    return report;
}

// Waits at most 30 s and returns only standard output, so a program that cannot start or writes
// nothing yields an empty string and the contains checks fail.
QString OutputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class ReportMail : public ::testing::Test {
protected:
    // TempFolder gets a trailing slash because paths are built from it by plain concatenation, as
    // in TempFolder + folders[0]. DataExport and the password store point at objects this fixture
    // owns.
    void SetUp() override
    {
        AppSystemSettings = TAppSystemSettings();
        ReportLanguage = 0;
        m_savedTemp = TempFolder;
        TempFolder = temp.path() + u'/';
        DataExport = dataExport.get();
        SetMailPasswordStore(&passwords);
    }
    void TearDown() override
    {
        // Deletes any mail dialog a failed test left behind, so openDialog in the next test cannot
        // find a stale one.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (qobject_cast<TdlgReportMail *>(window))
                delete window;
        SetMailPasswordStore(nullptr);
        DataExport = nullptr;
        TempFolder = m_savedTemp;
        ReportLanguage = 0;
        // m_savedPath stays null unless installMailProgram changed PATH, so PATH is only restored
        // when it was touched.
        if (!m_savedPath.isNull())
            qputenv("PATH", m_savedPath);
    }

    void useServer(const SmtpTestServer &server)
    {
        // A failed ASSERT here returns only from this helper, not from the calling test.
        ASSERT_GT(server.port(), 0);
        // Route 0 is the one that opens the dialog and sends over SMTP, as the tests below rely
        // on. The test server's certificate becomes the data export's mailAuthorityFile.
        AppSystemSettings.EmailSentType = 0;
        AppSystemSettings.SmtpServer = QStringLiteral("127.0.0.1");
        AppSystemSettings.SmtpPort = server.port();
        AppSystemSettings.SenderAddress = QStringLiteral("shop@example.com");
        dataExport->mailAuthorityFile = server.certificate();
    }

    // An xdg-email that writes its arguments, each ended by a NUL, to stubArguments().
    void installMailProgramStub()
    {
        // $0 is the script's own path, so the arguments land in xdg-email.args beside it. They are
        // written to a .tmp file first and then renamed, so stubArguments never reads a
        // half-written file.
        installMailProgram(
            "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0.tmp\"\n"
            "mv \"$0.tmp\" \"$0.args\"\n");
    }
    // The stub folder first on the PATH, with an xdg-email of this script unless it is empty.
    void installMailProgram(const QByteArray &script)
    {
        ASSERT_TRUE(QDir().mkpath(stubFolder()));
        // An empty script installs no xdg-email at all. Together with a PATH that holds nothing
        // else, this is the case where the program is missing.
        if (!script.isEmpty()) {
            QFile stub(stubFolder() + QStringLiteral("/xdg-email"));
            ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
            stub.write("#!/bin/sh\n" + script);
            stub.close();
            stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // Only the first call saves PATH, so repeated installs prepend the stub folder to the
        // original PATH rather than to an already changed one.
        if (m_savedPath.isNull())
            m_savedPath = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(stubFolder()) + ':' + m_savedPath);
    }
    QString stubFolder() const { return stubs.path() + QStringLiteral("/bin"); }
    // What the stub was started with, once it has run; empty if it never ran.
    QStringList stubArguments(int waitMs) const
    {
        QFile file(stubFolder() + QStringLiteral("/xdg-email.args"));
        // qWaitFor keeps handling events while it polls, so a mail started on the event loop can
        // still reach the stub. It gives up after waitMs and returns an empty list.
        if (!QTest::qWaitFor([&file] { return file.exists(); }, waitMs))
            return {};
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Every argument ends with a NUL, so the split leaves one trailing empty string. For
        // example, a\0b\0 splits into a, b and an empty string, and removeLast drops the empty
        // one.
        QStringList arguments = QString::fromUtf8(file.readAll()).split(QChar(0));
        arguments.removeLast();
        // Removing the file makes the next call wait for a fresh run instead of rereading this
        // one.
        QFile::remove(file.fileName());
        return arguments;
    }

    void mail(std::shared_ptr<const TPreparedReport> report)
    {
        // The callback counts completions. Tests check it reaches exactly one per mail, whether
        // the mail was sent, cancelled or failed.
        MailReport(nullptr, std::move(report), [this] { ++doneCount; });
    }

    static TdlgReportMail *openDialog()
    {
        // Hidden dialogs are skipped, so a dialog that was closed but not yet deleted counts as
        // gone.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<TdlgReportMail *>(window);
                dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }
    template <typename Widget>
    static Widget *child(QWidget &dialog, const char *name)
    {
        return NamedChild<Widget>(dialog, name);
    }

    QStringList tempEntries() const
    {
        // Hidden entries are listed too, so nothing left behind in the temp folder escapes the
        // emptiness checks.
        return QDir(TempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir temp;
    QTemporaryDir stubs;
    std::unique_ptr<TDataExport> dataExport = std::make_unique<TDataExport>();
    RecordingPasswords passwords;
    RecordingMessageBoxes boxes;
    int doneCount = 0;

private:
    QString m_savedTemp;
    QByteArray m_savedPath;
};

TEST_F(ReportMail, TextsFollowTheReportsLanguageAndName)
{
    struct Case {
        int tag;
        uint8_t languageSetting;
        QString name;
        QString description;
        QString fileName;
        QString subject;
        QString firstLine;
        bool french;
    };
    // The table pins these rules. A tag whose low byte is 1 gives English texts and 2 gives
    // French, while a low byte of 0 leaves the choice to the language setting. An empty name
    // becomes Report or Rapport, a slash in the name becomes an underscore, and the subject is the
    // description's first line, else the name.
    const Case cases[] = {
        {1, 2, "", "", "Report.pdf", "Report", "Attached find Report.pdf", false},
        {2, 0, "", "", "Rapport.pdf", "Rapport", "Attaché trouver Rapport.pdf", true},
        {0x0102, 0, "", "", "Rapport.pdf", "Rapport", "Attaché trouver Rapport.pdf", true},
        {0, 2, "", "", "Rapport.pdf", "Rapport", "Attaché trouver Rapport.pdf", true},
        {0, 0, "Label List", "", "Label List.pdf", "Label List", "Attached find Label List.pdf",
         false},
        {1, 0, "Stock/Étiquettes", "Items 1 to 9\r\nsorted by number", "Stock_Étiquettes.pdf",
         "Items 1 to 9", "Attached find Stock_Étiquettes.pdf", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName.toStdString() + " tag " + std::to_string(c.tag));
        AppSystemSettings.Language = c.languageSetting;
        const TReportMail mail = ReportMailFor(
            *OneLineReport(c.name, c.description, QStringLiteral("anne@example.com"), c.tag));
        // Only the tag's low byte becomes the report language, so 0x0102 gives 2.
        EXPECT_EQ(ReportLanguage, c.tag & 0xFF);
        EXPECT_EQ(mail.fileName, c.fileName);
        EXPECT_EQ(mail.subject, c.subject);
        EXPECT_EQ(mail.recipient, "anne@example.com");
        // Five body lines: the attachment line, a blank line, the download sentence, its link and
        // a closing blank line.
        ASSERT_EQ(mail.bodyLines.size(), 5);
        EXPECT_EQ(mail.bodyLines[0], c.firstLine);
        EXPECT_EQ(mail.bodyLines[2],
                  c.french ? "Pour télécharger la dernière version d'Adobe Acrobat reader, "
                             "suivez le lien\u00a0:"
                           : "To download the latest version of Adobe Acrobat reader, please "
                             "follow the link:");
        EXPECT_TRUE(mail.bodyLines[3].startsWith("https://"));
        EXPECT_TRUE(mail.bodyLines[1].isEmpty() && mail.bodyLines[4].isEmpty());
    }
}

TEST_F(ReportMail, OurDialogSendsThePdfAfterAskingThePasswordAndThenRemovesIt)
{
    const SmtpTestServer server({QStringLiteral("--auth"), QStringLiteral("shop:sésame")});
    useServer(server);
    AppSystemSettings.SmtpUser = QStringLiteral("shop");
    // The attachment keeps the report's name, accents and all.
    mail(OneLineReport(QStringLiteral("Liste des étiquettes"),
                       QStringLiteral("Liste des étiquettes 1 à 9\nmore"),
                       QStringLiteral("anne@example.com"), 2));
    TdlgReportMail *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(child<QLineEdit>(*dialog, "edTo")->text(), "anne@example.com");
    EXPECT_EQ(child<QLineEdit>(*dialog, "edSubject")->text(), "Liste des étiquettes 1 à 9");
    EXPECT_EQ(child<QLabel>(*dialog, "lbAttachment")->text(), "Liste des étiquettes.pdf");
    EXPECT_TRUE(child<QPlainTextEdit>(*dialog, "edBody")
                    ->toPlainText()
                    .startsWith("Attaché trouver Liste des étiquettes.pdf\n\nPour télécharger"));
    // The PDF waits in a folder of its own that only this user can enter.
    const QStringList folders = tempEntries();
    ASSERT_EQ(folders.size(), 1);
    const QFileInfo folder(TempFolder + folders[0]);
    EXPECT_FALSE(folder.permissions() &
                 (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    EXPECT_TRUE(QFile::exists(folder.filePath() + QStringLiteral("/Liste des étiquettes.pdf")));

    child<QLineEdit>(*dialog, "edCc")->setText(QStringLiteral("bob@example.org"));
    child<QPushButton>(*dialog, "btnSend")->click();
    auto *password = child<QLineEdit>(*dialog, "edPassword");
    ASSERT_TRUE(QTest::qWaitFor([password] { return password->isVisible(); }, 30000))
        << "the keyring has no password, so it is asked for";
    EXPECT_TRUE(server.mails().empty());
    password->setText(QStringLiteral("sésame"));
    child<QPushButton>(*dialog, "btnSend")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return doneCount > 0; }, 90000));

    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(doneCount, 1);
    EXPECT_EQ(openDialog(), nullptr);
    const std::vector<QJsonObject> mails = server.mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0]["login"].toString(), "shop");
    // The Cc address typed into the dialog joins the To address in the envelope recipients.
    EXPECT_EQ(mails[0]["rcpt_tos"].toArray(), QJsonArray({"anne@example.com", "bob@example.org"}));
    EXPECT_EQ(mails[0]["subject"].toString(), "Liste des étiquettes 1 à 9");
    EXPECT_TRUE(
        mails[0]["body"].toString().startsWith("Attaché trouver Liste des étiquettes.pdf\r\n"));
    const QJsonArray attachments = mails[0]["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments[0]["filename"].toString(), "Liste des étiquettes.pdf");
    const QString received = attachments[0]["path"].toString();
    EXPECT_TRUE(OutputOf(QStringLiteral("pdfinfo"), {received}).contains(QStringLiteral("Pages:")));
    EXPECT_TRUE(OutputOf(QStringLiteral("pdftotext"), {received, QStringLiteral("-")})
                    .contains(QStringLiteral("Twelve labels to check")));
    EXPECT_EQ(passwords.lookup(QStringLiteral("127.0.0.1"), QStringLiteral("shop")), "sésame")
        << "kept in the keyring for the next mail";
    // Removal of the folder is only checked after pending deferred deletions have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tempEntries().isEmpty()) << "removed once sent";
}

TEST_F(ReportMail, ARefusingServerIsToldAndTheDialogStaysForAnotherTry)
{
    const SmtpTestServer server({QStringLiteral("--refuse")});
    useServer(server);
    mail(OneLineReport(QStringLiteral("Label List"), QString(), QStringLiteral("anne@example.com"),
                       1));
    TdlgReportMail *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    child<QPushButton>(*dialog, "btnSend")->click();
    // A refused send produces one Error box, while the dialog, its enabled Send button and the
    // attachment all stay. Only Cancel then ends the mail and runs the callback.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.boxes.empty(); }, 90000));
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Error);
    EXPECT_EQ(openDialog(), dialog);
    EXPECT_TRUE(child<QPushButton>(*dialog, "btnSend")->isEnabled());
    EXPECT_EQ(doneCount, 0);
    EXPECT_TRUE(server.mails().empty());

    child<QPushButton>(*dialog, "btnCancel")->click();
    EXPECT_EQ(doneCount, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tempEntries().isEmpty());
}

TEST_F(ReportMail, WhileAServerKeepsSilentTheDialogStaysLiveAndCancelStopsTheSending)
{
    QTcpServer silent;  // takes the connection into its backlog and never says a word
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    AppSystemSettings.EmailSentType = 0;
    AppSystemSettings.SmtpServer = QStringLiteral("127.0.0.1");
    AppSystemSettings.SmtpPort = silent.serverPort();
    AppSystemSettings.SenderAddress = QStringLiteral("shop@example.com");
    mail(OneLineReport(QStringLiteral("Label List"), QString(), QStringLiteral("anne@example.com"),
                       1));
    TdlgReportMail *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    child<QPushButton>(*dialog, "btnSend")->click();
    // Right after the click, Send is disabled and the status label shows text while the connection
    // hangs.
    EXPECT_FALSE(child<QPushButton>(*dialog, "btnSend")->isEnabled());
    EXPECT_FALSE(child<QLabel>(*dialog, "lbStatus")->text().isEmpty());
    QTest::qWait(300);  // the events go on being handled meanwhile
    EXPECT_EQ(openDialog(), dialog);

    child<QPushButton>(*dialog, "btnCancel")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return doneCount > 0; }, 30000));
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_TRUE(boxes.boxes.empty()) << "a sending the user stopped is no failure to tell";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(tempEntries().isEmpty());
}

TEST_F(ReportMail, APdfThatCannotBeWrittenIsToldAndNothingGoesOut)
{
    installMailProgramStub();
    for (const uint8_t route : {0, 2}) {
        SCOPED_TRACE(route);
        AppSystemSettings.EmailSentType = route;
        boxes.boxes.clear();
        doneCount = 0;
        {
            // The limit lasts only for the mail() call, so the PDF is written under it and the
            // checks that follow run without it.
            const FileSizeLimit fullDisk(64);
            mail(OneLineReport(QStringLiteral("Label List"), QString(),
                               QStringLiteral("anne@example.com"), 1));
        }
        // For both route 0 and route 2, the failed write gives one Error box, a single callback
        // and no dialog, and leaves nothing in the temp folder.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Error);
        EXPECT_EQ(doneCount, 1);
        EXPECT_EQ(openDialog(), nullptr);
        EXPECT_TRUE(tempEntries().isEmpty());
    }
    // Waits 2 s for the stub and expects no run from either route.
    EXPECT_TRUE(stubArguments(2000).isEmpty()) << "the mail program was not started";
    // A failed write does not switch later mails over to our own dialog.
    EXPECT_FALSE(dataExport->ownMailDialog);
}

TEST_F(ReportMail, TheDesktopsMailProgramGetsThePdfWhichStaysUntilTheProgramEnds)
{
    installMailProgramStub();
    QStringList attachments;
    // Outlook and MAPI do not exist here: they take the same road.
    for (const uint8_t route : {1, 2, 3}) {
        SCOPED_TRACE(route);
        AppSystemSettings.EmailSentType = route;
        doneCount = 0;
        mail(OneLineReport(QStringLiteral("Label List"), QStringLiteral("Items"),
                           QStringLiteral("anne@example.com"), 1));
        EXPECT_EQ(doneCount, 1);
        EXPECT_EQ(openDialog(), nullptr);
        const QStringList arguments = stubArguments(30000);
        // Seven arguments in this order: --subject and the subject, --body and the body, --attach
        // and the PDF path, then the recipient.
        ASSERT_EQ(arguments.size(), 7) << arguments.join(u' ').toStdString();
        EXPECT_EQ(arguments.mid(0, 2), QStringList({"--subject", "Items"}));
        EXPECT_EQ(arguments[2], "--body");
        EXPECT_TRUE(arguments[3].startsWith("Attached find Label List.pdf\n\nTo download"));
        EXPECT_EQ(arguments[4], "--attach");
        EXPECT_TRUE(arguments[5].endsWith("/Label List.pdf"));
        EXPECT_EQ(arguments[6], "anne@example.com");
        EXPECT_TRUE(QFile::exists(arguments[5])) << "the mail program reads it later";
        attachments << arguments[5];
    }
    EXPECT_TRUE(boxes.boxes.empty());
    // removeDuplicates returns how many it removed, so 0 means the three routes got three
    // different paths.
    EXPECT_EQ(attachments.removeDuplicates(), 0) << "each mail has a folder of its own";
    // The attachments outlive their mails and are removed only when the data export is destroyed.
    // DataExport is cleared because it pointed at that object.
    dataExport.reset();
    DataExport = nullptr;
    for (const QString &path : attachments)
        EXPECT_FALSE(QFile::exists(path)) << "gone when the program ends";
    EXPECT_TRUE(tempEntries().isEmpty());
}

// The mail program is not waited for: the report is handed over at once, and a mail program that
// cannot take it is told with the reason once xdg-email gives up.
TEST_F(ReportMail, AMailProgramThatCannotTakeTheMailIsTold)
{
    // The path field, when set, replaces the rest of PATH after the stub folder, so no other
    // xdg-email can be found.
    const struct {
        const char *what;
        QByteArray script;  // empty: no xdg-email at all
        QByteArray path;    // the PATH it is found on
        QString reason;
    } cases[] = {
        {"no mail program set up",
         "exit 3\n",
         {},
         "No program is set up on this desktop to open it."},
        {"the mail program fails",
         "sleep 1; exit 4\n",
         {},
         "The program set up on this desktop to open it failed."},
        {"xdg-email missing", "", "/nonexistent",
         "xdg-email cannot be started: it is not installed (package xdg-utils)."},
    };
    // Route 2 hands the mail to xdg-email, as the earlier tests show. As expected here, exit
    // status 3 maps to the no-program reason and status 4 to the failure reason.
    AppSystemSettings.EmailSentType = 2;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's stub so that the empty-script case really has no xdg-email.
        QFile::remove(stubFolder() + QStringLiteral("/xdg-email"));
        installMailProgram(c.script);
        if (!c.path.isEmpty())
            qputenv("PATH", QFile::encodeName(stubFolder()) + ':' + c.path);
        boxes.boxes.clear();
        doneCount = 0;
        mail(OneLineReport(QStringLiteral("Label List"), QString(), QString(), 1));
        // The done callback has already run, and the box comes later from the event loop. The
        // sleep 1 case proves that the exit is not waited for.
        EXPECT_EQ(doneCount, 1) << "handed over without waiting";
        ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.boxes.empty(); }, 30000));
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].heading, "Email");
        EXPECT_EQ(boxes.boxes[0].message,
                  "The report could not be handed to the desktop's mail program: " + c.reason +
                      "\nSet up a mail program for this desktop, or choose \"No Email "
                      "software\" in the System Preferences to send through our own mail dialog.");
    }
}

TEST_F(ReportMail, OnceOurDialogWasUsedLaterMailsTakeItToo)
{
    installMailProgramStub();
    // Using route 0 once, even if the user cancels, makes the later route 2 mail open our dialog
    // instead of starting the stub.
    AppSystemSettings.EmailSentType = 0;
    mail(OneLineReport(QString(), QString(), QString(), 1));
    ASSERT_NE(openDialog(), nullptr);
    child<QPushButton>(*openDialog(), "btnCancel")->click();
    EXPECT_EQ(doneCount, 1);

    AppSystemSettings.EmailSentType = 2;
    mail(OneLineReport(QString(), QString(), QString(), 1));
    ASSERT_NE(openDialog(), nullptr);
    // An empty name with tag 1 gives the English defaults.
    EXPECT_EQ(child<QLabel>(*openDialog(), "lbAttachment")->text(), "Report.pdf");
    EXPECT_EQ(child<QLineEdit>(*openDialog(), "edSubject")->text(), "Report");
    child<QPushButton>(*openDialog(), "btnCancel")->click();
    EXPECT_EQ(doneCount, 2);
    // A 1 s wait finds no run of the stub for either mail.
    EXPECT_TRUE(stubArguments(1000).isEmpty());
}

TEST_F(ReportMail, OurDialogSpeaksFrench)
{
    // Loads the translations from the build's locale folder so the dialog's own texts come out in
    // French, apart from the report's tag.
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    SetTextLanguage(QStringLiteral("fr"));
    AppSystemSettings.EmailSentType = 0;
    // No server set up: that is told before any password is asked for.
    AppSystemSettings.SmtpUser = QStringLiteral("shop");
    mail(OneLineReport(QString(), QString(), QString(), 2));
    TdlgReportMail *dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Envoyer le rapport par courriel");
    EXPECT_EQ(child<QPushButton>(*dialog, "btnSend")->text(), "Envoyer");
    EXPECT_EQ(child<QLabel>(*dialog, "lbAttachment")->text(), "Rapport.pdf");
    child<QPushButton>(*dialog, "btnSend")->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !boxes.boxes.empty(); }, 30000));
    EXPECT_EQ(boxes.boxes[0].heading, "Courriel");
    EXPECT_TRUE(boxes.boxes[0].message.startsWith("Aucun serveur de courrier"));
    // Puts the text language back so later tests see English texts.
    SetTextLanguage(QStringLiteral("en"));
}

}  // namespace

}  // namespace qv::test
