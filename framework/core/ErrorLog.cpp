#include "framework/core/ErrorLog.h"

namespace qv {

QString ErrorText;
PendingError ErrorObject;

namespace {

std::function<void()> &LogErrorHandler()
{
    static std::function<void()> handler;
    return handler;
}

}  // namespace

void SetLogErrorHandler(std::function<void()> handler)
{
    LogErrorHandler() = std::move(handler);
}

void SendLogError()
{
    if (const std::function<void()> &handler = LogErrorHandler())
        handler();
}

}  // namespace qv
