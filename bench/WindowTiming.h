#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <functional>

namespace qv::bench {

// Milliseconds of the work and of the window events it left (painting, posted messages), as a
// user waits for them.
inline double Elapsed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace qv::bench
