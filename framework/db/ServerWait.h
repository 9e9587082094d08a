#pragma once

#include <functional>

namespace qv {

class TDatabase;

// How long a statement waits for the database server before the user sees that it waits.
inline constexpr int ServerWaitSignMilliseconds = 2000;

// Shows the user that the program waits for the database server, with a way to stop waiting.
// The window layer installs the real one; without one a statement waits as long as the server
// takes, as it always did.
class ServerWaitPresenter {
public:
    virtual ~ServerWaitPresenter() = default;
    // Runs until answered(), asked again and again, holds or the user stops waiting; true when
    // answered. Meanwhile the user's input must start nothing else.
    virtual bool wait(const std::function<bool()> &answered) = 0;
};

// The presenter stays owned by the caller; nullptr goes back to waiting without a sign.
void SetServerWaitPresenter(ServerWaitPresenter *presenter);

// Waits for the answer to the statement just sent on the database's server connection. False
// when the user stopped waiting: the statement is then cancelled and the connection given up, so
// that it counts as lost until it is connected again.
bool AwaitServerAnswer(const TDatabase &database);

}  // namespace qv
