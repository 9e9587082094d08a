#pragma once

#include <QtGlobal>

#include <functional>

namespace qv {

// What a long piece of work, such as an export, tells of how far it has come, and whether it is
// to go on. The work tells it as it goes, on the thread it runs on; whoever started the work
// shows it and lets the user stop it.
class TWorkProgress {
public:
    // What the steps counted are: pages, rows, or thousandths of the file written.
    enum class TStep { Pages, Rows, File };

    virtual ~TWorkProgress() = default;

    // done of total steps are done; false once the work is to stop: it then ends at once and
    // leaves nothing written.
    bool advance(TStep step, qsizetype done, qsizetype total);
    // True once the work was told to stop.
    bool stopped() const { return m_stopped; }
    // Runs a part of the work that tells nothing while it runs and can only be waited for (a
    // library writing its file), and returns when it has ended. The part touches neither the
    // message catalogs nor the user interface: it may run on another thread.
    virtual void runUntold(const std::function<void()> &part);

protected:
    // Shows how far the work has come; false when it is to stop.
    virtual bool goOn(TStep step, qsizetype done, qsizetype total) = 0;

private:
    bool m_stopped = false;
};

// Goes on to the end and tells no one: for work that nobody watches.
TWorkProgress &UnwatchedWork();

}  // namespace qv
