#include "framework/core/ThreadExceptions.h"

#include <QCoreApplication>
#include <QPointer>

#include <cstdio>
#include <mutex>

namespace qv {

namespace {

std::mutex receiverMutex;
ThreadExceptionReceiver installedReceiver;

ThreadExceptionReceiver receiver()
{
    std::lock_guard lock(receiverMutex);
    return installedReceiver;
}

void HandOver(std::exception_ptr exception, const TStackTrace &stack)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && receiver()) {
        // Looked up again on the main thread: the receiver may have gone meanwhile.
        QMetaObject::invokeMethod(
            app,
            [exception, stack] {
                if (const ThreadExceptionReceiver current = receiver())
                    current(exception, stack);
            },
            Qt::QueuedConnection);
        return;
    }
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "Exception in a worker thread: %s\n", e.what());
    } catch (...) {
        std::fputs("Unknown exception in a worker thread\n", stderr);
    }
}

}  // namespace

void SetThreadExceptionReceiver(ThreadExceptionReceiver receiver)
{
    std::lock_guard lock(receiverMutex);
    installedReceiver = std::move(receiver);
}

void RunThreadBody(const std::function<void()> &body)
{
    try {
        body();
    } catch (...) {
        HandOver(std::current_exception(), TStackTrace::capture());
    }
}

}  // namespace qv
