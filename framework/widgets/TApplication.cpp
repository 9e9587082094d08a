#include "framework/widgets/TApplication.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/DatabaseError.h"

namespace qv {

void ShowEventException(std::exception_ptr exception)
{
    QString text;
    try {
        std::rethrow_exception(exception);
    } catch (const EDatabaseError &e) {
        if (e.failure() == TDatabaseFailure::ConnectionLost) {
            HandleLostConnection();
            return;
        }
        if (e.failure() == TDatabaseFailure::Abandoned)
            return;
        text = e.message();
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    if (text.trimmed().isEmpty())
        text = _("Unknown error");
    ShowErrorBox(AppTitle.isEmpty() ? _("Error") : AppTitle, text, false);
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowEventException(std::current_exception());
        return false;
    }
}

}  // namespace qv
