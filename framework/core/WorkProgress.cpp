#include "framework/core/WorkProgress.h"

namespace qv {

namespace {

class TUnwatchedWork : public TWorkProgress {
protected:
    bool goOn(TStep, qsizetype, qsizetype) override { return true; }
};

}  // namespace

bool TWorkProgress::advance(TStep step, qsizetype done, qsizetype total)
{
    if (!m_stopped && !goOn(step, done, total))
        m_stopped = true;
    return !m_stopped;
}

void TWorkProgress::runUntold(const std::function<void()> &part)
{
    part();
}

TWorkProgress &UnwatchedWork()
{
    // Each thread its own: nothing is shared between works that nobody watches.
    thread_local TUnwatchedWork unwatched;
    return unwatched;
}

}  // namespace qv
