#pragma once

#include <QApplication>

#include <exception>

namespace qv {

// Shows an exception that an event handler let out, in the error box, so that it never crosses
// the event loop.
void ShowEventException(std::exception_ptr exception);

// The program's application object: every event handler runs inside a guard that shows what it
// throws (ShowEventException) instead of letting it unwind through the toolkit.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

}  // namespace qv
