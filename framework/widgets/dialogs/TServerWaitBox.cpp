#include "framework/widgets/dialogs/TServerWaitBox.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/Translation.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

namespace qv {

namespace {

// How often the box looks whether the answer is in: soon enough not to keep the user waiting,
// seldom enough to cost nothing.
constexpr int AnswerCheckMilliseconds = 50;

}  // namespace

bool TServerWaitBox::wait(const std::function<bool()> &answered)
{
    QProgressDialog box(_("Waiting for the database server to answer..."), _("Stop Waiting"), 0, 0);
    box.setObjectName(QStringLiteral("dlgServerWait"));
    box.setWindowTitle(AppTitle);
    box.setWindowModality(Qt::ApplicationModal);
    box.setAutoReset(false);
    box.setAutoClose(false);
    QEventLoop loop;
    // The button, Esc, and a close of the program that ends every modal window.
    QObject::connect(&box, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (answered())
            loop.quit();
    });
    check.start(AnswerCheckMilliseconds);
    box.show();
    loop.exec();
    // An answer that came with the click is taken.
    return answered();
}

}  // namespace qv
