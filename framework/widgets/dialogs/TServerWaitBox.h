#pragma once

#include "framework/db/ServerWait.h"

namespace qv {

// While a statement waits for the database server longer than a moment: a small box that says
// so, with a button to stop waiting. It takes the user's input while the windows, held by it,
// take none, so nothing else starts meanwhile.
class TServerWaitBox : public ServerWaitPresenter {
public:
    bool wait(const std::function<bool()> &answered) override;
};

}  // namespace qv
