/*
 * Runs every event through QApplication's dispatch, catching anything a handler throws and passing
 * it to HandleAppException.
 */
#include "framework/widgets/services/TApplication.h"

#include "framework/widgets/services/AppExceptionHandler.h"

namespace qv {

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleAppException(std::current_exception());
        // The event is reported as unhandled.
        return false;
    }
}

}  // namespace qv
