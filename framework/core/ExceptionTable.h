#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace qv {

// The exception classes the handler's table tests. An exception belongs to its own class and to
// every class it derives from, so a test of a class also matches its descendants.
enum class TExceptionClass : unsigned {
    Thread = 1u << 0,
    Abort = 1u << 1,
    ListError = 1u << 2,
    OutOfMemory = 1u << 3,
    OutOfResources = 1u << 4,
    HelpSystem = 1u << 5,
    FCreateError = 1u << 6,
    FOpenError = 1u << 7,
    Printer = 1u << 8,
    InvalidGraphic = 1u << 9,
    PNGInvalidFileHeader = 1u << 10,
    AccessViolation = 1u << 11,
    SocketError = 1u << 12,
    OleSysError = 1u << 13,
    OleException = 1u << 14,
    EditValidationError = 1u << 15,
    DatabaseError = 1u << 16,
    DatabaseTransport = 1u << 17,
};

// What the handler knows of one exception.
struct TExceptionFacts {
    // The main thread stopped answering; there is no exception object.
    bool frozen = false;
    unsigned classes = 0;  // TExceptionClass bits
    QString message;
    // The database engine's error code (database and transport errors), 0 without one.
    int databaseCode = 0;
    // A locked object: its name and who holds it, as the server told them; empty when unknown.
    QString lockedObject;
    QString lockHolder;

    bool is(TExceptionClass cls) const { return (classes & unsigned(cls)) != 0; }
};

// The shared texts the table reads.
struct TExceptionContext {
    QString messageText;
    QString closeAllText;
    QString appTitle;
};

// What to do for one exception. Texts are translated.
struct TExceptionAction {
    int row = 0;
    bool showBox = false;
    QString heading;
    QString text;
    bool stopApplication = false;
    bool sendBugReport = false;
    // Set: the trace text becomes this before the report is taken.
    std::optional<QString> traceText;
    // Set: an error log goes out with this error code and no exception object.
    std::optional<QString> errorLogCode;
    bool clearMessageText = false;
};

// The engine's error codes the table names.
namespace DatabaseCode {
inline constexpr int UnknownDatabase = 10014;
inline constexpr int RecordLocked = 10241;
inline constexpr int TableLocked = 10249;
inline constexpr int Code10245 = 10245;
inline constexpr int ExclusiveOpenFailed = 10253;
inline constexpr int Code10254 = 10254;
inline constexpr int ConnectionLost = 11276;
inline constexpr int ServerNotFound = 11278;
inline constexpr int Code15444 = 15444;
inline constexpr int Timeout = 15461;
// Faults of the database file or of the disk under it, which the user mends (the engine's codes
// above have none for them): the file is damaged, or the disk is full.
inline constexpr int DatabaseDamaged = 20001;
inline constexpr int DiskFull = 20002;
}  // namespace DatabaseCode

// What happened, for the faults the user mends (DatabaseDamaged, DiskFull); empty for other codes.
QString DatabaseFaultHeading(int databaseCode);

// "Application will terminate. ..." with the program's title, the text of the fatal stops.
QString TerminateText(const QString &appTitle);

// Takes the first row of the handler's table that matches an exception. It owns the time of the
// last bug report of the run, read from the clock it is given.
class TExceptionClassifier {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    explicit TExceptionClassifier(Clock clock = std::chrono::steady_clock::now);

    TExceptionAction classify(const TExceptionFacts &facts, const TExceptionContext &context);

private:
    TExceptionAction unclassified(const TExceptionFacts &facts);

    Clock m_clock;
    // Empty until the first report of the run, so that one always goes out.
    std::optional<std::chrono::steady_clock::time_point> m_lastBugReport;
};

}  // namespace qv
