#pragma once

#include <QApplication>

namespace qv {

// The program's application object: every event handler runs inside a guard that hands what it
// throws to the application-wide handler (HandleAppException) instead of letting it unwind
// through the toolkit.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

}  // namespace qv
