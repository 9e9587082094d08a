#include "framework/db/ServerWait.h"

#include "framework/core/BoundedCall.h"
#include "framework/db/Database.h"
#include "framework/db/PgValue.h"

#include <QDeadlineTimer>

#include <poll.h>

#include <chrono>
#include <memory>

namespace qv {

namespace {

ServerWaitPresenter *presenter = nullptr;

// The cancel request travels over a connection of its own: a server machine that is gone must not
// hold the program for the system's connect time-out.
constexpr std::chrono::milliseconds CancelRequestLimit(2000);

// All of the answer read, or the connection broken, which is an answer too.
bool Answered(PGconn *connection)
{
    return !PQconsumeInput(connection) || !PQisBusy(connection);
}

bool AnsweredBefore(PGconn *connection, QDeadlineTimer deadline)
{
    while (!Answered(connection)) {
        if (deadline.hasExpired())
            return false;
        const qint64 left = deadline.remainingTime();
        pollfd socket{PQsocket(connection), POLLIN, 0};
        ::poll(&socket, 1, left < 0 ? -1 : int(left));
    }
    return true;
}

// A statement the server is working on (held by another's lock, say) would otherwise be carried
// out once the server goes on, behind the back of a user who was told that it was not.
void CancelStatement(PGconn *connection)
{
    PGcancel *request = PQgetCancel(connection);
    if (!request)
        return;
    // Owned by the work, which may outlive the wait.
    std::shared_ptr<PGcancel> cancel(request, PQfreeCancel);
    CallWithin<bool>(CancelRequestLimit, [cancel] {
        char error[256];
        return PQcancel(cancel.get(), error, sizeof error) == 1;
    });
}

}  // namespace

void SetServerWaitPresenter(ServerWaitPresenter *waitPresenter)
{
    presenter = waitPresenter;
}

bool AwaitServerAnswer(const TDatabase &database)
{
    PGconn *connection = PostgreSQLHandle(database);
    if (!connection)
        return true;
    if (!presenter)
        return AnsweredBefore(connection, QDeadlineTimer(QDeadlineTimer::Forever));
    if (AnsweredBefore(connection, QDeadlineTimer(ServerWaitSignMilliseconds)) ||
        presenter->wait([connection] { return Answered(connection); }))
        return true;
    CancelStatement(connection);
    // Closed under the program, the connection counts as lost, as one the driver found broken.
    QSqlDatabase driverConnection = database.connection();
    driverConnection.close();
    return false;
}

}  // namespace qv
