#pragma once

#include <QString>
#include <functional>

namespace qv {

// The error waiting to be written to the error log: the class of the exception and its message.
struct PendingError {
    QString className;
    QString message;
};

// The pending error text and error object that a log request carries.
extern QString ErrorText;
extern PendingError ErrorObject;

// The main window installs the handler that writes ErrorText and ErrorObject to the error log; a
// null handler removes it.
void SetLogErrorHandler(std::function<void()> handler);
// Hands the pending error to the handler before returning; without a handler nothing happens.
void SendLogError();

}  // namespace qv
