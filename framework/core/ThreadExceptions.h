#pragma once

#include "framework/core/StackTrace.h"

#include <exception>
#include <functional>

namespace qv {

// Receives, on the main thread, an exception that a worker thread let out, with the worker's
// stack where it was caught.
using ThreadExceptionReceiver = std::function<void(std::exception_ptr, const TStackTrace &)>;
// The application-wide handler installs itself; nullptr removes it.
void SetThreadExceptionReceiver(ThreadExceptionReceiver receiver);

// The top of every worker thread's body: whatever the body throws is caught here and handed to
// the main thread as a value, never left to end the program. Without a receiver or an
// application object it is written to standard error.
void RunThreadBody(const std::function<void()> &body);

}  // namespace qv
