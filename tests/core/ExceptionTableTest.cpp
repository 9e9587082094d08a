#include "framework/core/ExceptionTable.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace qv;
using namespace std::chrono;
using Cls = TExceptionClass;

namespace {

TExceptionFacts Of(std::initializer_list<Cls> classes, const QString &message, int code = 0)
{
    TExceptionFacts facts;
    for (Cls cls : classes) facts.classes |= unsigned(cls);
    facts.message = message;
    facts.databaseCode = code;
    return facts;
}

const QString Terminate = QStringLiteral(
    "Application will terminate.\rPlease correct the problem and restart \"Quorvel\".");

struct Row {
    const char *name;
    TExceptionFacts facts;
    int row;
    bool box;
    QString heading;
    QString text;
    bool stop;
};

class ExceptionTableTest : public ::testing::Test {
protected:
    steady_clock::time_point now{hours(100)};
    TExceptionClassifier classifier{[this] { return now; }};
    TExceptionContext context{QString(), QString(), QStringLiteral("Quorvel")};
};

}  // namespace

TEST_F(ExceptionTableTest, FirstMatchingRowDecides)
{
    TExceptionFacts frozen;
    frozen.frozen = true;
    const Row rows[] = {
        // A program that ends tells why.
        {"frozen", frozen, 1, true, "The program did not respond for more than a minute.",
         Terminate, true},
        {"abort", Of({Cls::Abort}, "x"), 2, false, {}, {}, false},
        // A descendant of a class matches the class's row.
        {"out of resources",
         Of({Cls::OutOfMemory, Cls::OutOfResources}, "no handles"),
         4,
         true,
         "no handles",
         {},
         false},
        // Rows 1 to 4 come before the message tests.
        {"printer with jpeg text",
         Of({Cls::Printer}, "JPEG error #53."),
         4,
         true,
         "JPEG error #53.",
         {},
         false},
        {"jpeg 53 of any class", Of({Cls::DatabaseError}, "JPEG error #53.", 10241), 5, true,
         "JPEG error #53.",
         "JPEG error #53 error will come due to Insufficient memory.\r\nIf file is corrupted, "
         "this error may occur.\r\nSo opening this image in paint or photoshop and re-saving it "
         "in jpeg can solve the problem.",
         false},
        {"jpeg 42", Of({}, "JPEG error #42."), 6, true, "JPEG error #42.",
         "If you attempt to load a zero length file then \"JPEG error #42\" is the end result.",
         false},
        {"unknown picture", Of({Cls::PNGInvalidFileHeader}, "Unknown picture file extension (.q)"),
         7, true, "Unknown picture format", "Unknown picture file extension (.q)", false},
        {"dhcp access violation",
         Of({Cls::AccessViolation}, "at dhcpcsvc.dll"),
         9,
         false,
         {},
         {},
         false},
        {"socket", Of({Cls::SocketError}, "refused"), 10, true, "Error sending emails.", "refused",
         false},
        {"unknown database", Of({Cls::DatabaseError}, "m", 10014), 11, true,
         "Unknown database or database is not defined.", Terminate, true},
        {"log codes", Of({Cls::DatabaseError}, "m", 10254), 13, true, "m", {}, false},
        {"exclusive", Of({Cls::DatabaseError}, "m", 10253), 14, true, "Application will terminate.",
         "Database cannot be opened in exclusive mode.\rMake sure that all other users close this "
         "application.",
         true},
        {"lost", Of({Cls::DatabaseError}, "m", 11276), 15, true, "Lost Communication with Server.",
         Terminate, true},
        {"15444", Of({Cls::DatabaseError}, "m", 15444), 16, true, "m", {}, false},
        // Faults the user mends: what happened, then the message, which says what to do.
        {"damaged", Of({Cls::DatabaseError}, "m", DatabaseCode::DatabaseDamaged), 24, true,
         "The database is damaged.", "m", false},
        {"disk full", Of({Cls::DatabaseError}, "m", DatabaseCode::DiskFull), 25, true,
         "The disk is full.", "m", false},
        {"timeout", Of({Cls::DatabaseError}, "m", 15461), 17, true, "Timeout Error",
         "To correct this error, please raise the timeout value. To do this, select \"System "
         "Preferences\" from \"User Preferences\" tab.\r\nEnter \"0\" for no limit (not "
         "recommended).",
         false},
        {"server not found", Of({Cls::DatabaseTransport}, "m", 11278), 18, true,
         "Network Server is not found.", Terminate, true},
        // The server-not-found code means nothing on a database error, nor another code on the
        // transport.
        {"11278 on a database error", Of({Cls::DatabaseError}, "m", 11278), 23, true,
         "An error occurred in the application.", "m", false},
        {"transport, other code", Of({Cls::DatabaseTransport}, "m", 11276), 23, true,
         "An error occurred in the application.", "m", false},
        {"ole exception sees the sys-error rows",
         Of({Cls::OleSysError, Cls::OleException}, "Call was rejected by callee."), 20, true,
         "Call was rejected by callee.",
         "Microsoft Excel isn't your default program for viewing Excel files", false},
        {"ole exception",
         Of({Cls::OleSysError, Cls::OleException}, "other"),
         21,
         true,
         "other",
         {},
         false},
        {"ole sys error, other text", Of({Cls::OleSysError}, "other"), 23, true,
         "An error occurred in the application.", "other", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TExceptionAction action = classifier.classify(row.facts, context);
        EXPECT_EQ(action.row, row.row);
        EXPECT_EQ(action.showBox, row.box);
        EXPECT_EQ(action.heading, row.heading);
        EXPECT_EQ(action.text, row.text);
        EXPECT_EQ(action.stopApplication, row.stop);
    }
}

// A damaged database file or a full disk is no fault of the program: nothing goes to its maker,
// even as the first box of the run.
TEST_F(ExceptionTableTest, FaultsTheUserMendsSendNoReport)
{
    for (int code : {DatabaseCode::DatabaseDamaged, DatabaseCode::DiskFull})
        EXPECT_FALSE(
            classifier.classify(Of({Cls::DatabaseError}, "m", code), context).sendBugReport)
            << code;
}

TEST_F(ExceptionTableTest, UnclassifiedReportsWithAtLeastFourWholeMinutesBetween)
{
    const TExceptionFacts facts = Of({}, "boom");
    struct Step {
        steady_clock::duration at;
        bool reported;
    } steps[] = {
        {seconds(0), true},                 // the first of the run always goes out
        {minutes(2), false},                // a second box within three minutes: no report
        {minutes(3) + seconds(59), false},  // three whole minutes are not enough
        {minutes(4) - seconds(1), false},
        {minutes(4), true},  // four whole minutes after the last report
        {minutes(7) + seconds(59), false},
        {minutes(9), true},
    };
    const auto start = now;
    for (const Step &step : steps) {
        now = start + step.at;
        SCOPED_TRACE(duration_cast<seconds>(step.at).count());
        const TExceptionAction action = classifier.classify(facts, context);
        EXPECT_EQ(action.row, 23);
        EXPECT_TRUE(action.showBox);
        EXPECT_EQ(action.sendBugReport, step.reported);
    }
}

TEST_F(ExceptionTableTest, ListErrorReportsWithoutBoxAndCarriesTheCloseAllStage)
{
    TExceptionAction action = classifier.classify(Of({Cls::ListError}, "index"), context);
    EXPECT_EQ(action.row, 3);
    EXPECT_FALSE(action.showBox);
    EXPECT_TRUE(action.sendBugReport);
    EXPECT_FALSE(action.traceText);

    context.closeAllText = QStringLiteral("3 - Items - Formats");
    action = classifier.classify(Of({Cls::ListError}, "index"), context);
    EXPECT_EQ(action.traceText, QStringLiteral("3 - Items - Formats"));
    // List errors are reported whatever the rate of the unclassified ones.
    EXPECT_TRUE(classifier.classify(Of({Cls::ListError}, "index"), context).sendBugReport);
}

TEST_F(ExceptionTableTest, PictureFailuresOtherThanAnUnknownExtensionAlwaysReport)
{
    const TExceptionFacts damaged = Of({Cls::InvalidGraphic}, "Bad header");
    TExceptionAction action = classifier.classify(damaged, context);
    EXPECT_EQ(action.row, 8);
    EXPECT_FALSE(action.showBox);
    EXPECT_TRUE(action.sendBugReport);

    context.messageText = QStringLiteral("logo.png");
    action = classifier.classify(damaged, context);
    EXPECT_TRUE(action.showBox);
    EXPECT_EQ(action.heading, QStringLiteral("\"logo.png\" is not a valid picture file."));
    EXPECT_EQ(action.text, QStringLiteral("Bad header"));
    EXPECT_TRUE(action.clearMessageText);
    EXPECT_TRUE(action.sendBugReport);

    EXPECT_FALSE(
        classifier
            .classify(Of({Cls::InvalidGraphic}, "Unknown picture file extension (.q)"), context)
            .sendBugReport);
}

TEST_F(ExceptionTableTest, MessageTextPrefixesUnknownDatabaseAndFillsValidationBox)
{
    context.messageText = QStringLiteral("QV3");
    EXPECT_EQ(classifier.classify(Of({Cls::DatabaseError}, "m", 10014), context).heading,
              QStringLiteral("QV3: Unknown database or database is not defined."));

    context.messageText = QStringLiteral("Between 1 and 9");
    const TExceptionAction action =
        classifier.classify(Of({Cls::EditValidationError}, "Out of range"), context);
    EXPECT_EQ(action.row, 22);
    EXPECT_EQ(action.heading, QStringLiteral("Out of range"));
    EXPECT_EQ(action.text, QStringLiteral("Between 1 and 9"));
    EXPECT_TRUE(action.clearMessageText);
}

TEST_F(ExceptionTableTest, LockedNamesObjectAndHolderOrFallsBackToTheMessage)
{
    TExceptionFacts facts = Of({Cls::DatabaseError}, "could not obtain lock", 10241);
    facts.lockedObject = QStringLiteral("Table qvlabels");
    facts.lockHolder = QStringLiteral("Address: 10.0.0.5");
    TExceptionAction action = classifier.classify(facts, context);
    EXPECT_EQ(action.row, 12);
    EXPECT_EQ(action.heading, QStringLiteral("Table qvlabels is locked by Address: 10.0.0.5."));
    EXPECT_EQ(action.text, QStringLiteral("Table is locked."));

    facts.databaseCode = 10249;
    facts.lockedObject.clear();
    facts.lockHolder.clear();
    action = classifier.classify(facts, context);
    EXPECT_EQ(action.row, 12);
    EXPECT_EQ(action.heading, QStringLiteral("could not obtain lock is locked."));

    // Row 13 logs the message as its error code.
    action = classifier.classify(Of({Cls::DatabaseError}, "m", 10245), context);
    EXPECT_EQ(action.errorLogCode, QStringLiteral("m"));
}
