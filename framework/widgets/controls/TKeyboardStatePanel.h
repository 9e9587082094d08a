#pragma once

#include "framework/widgets/controls/KeyboardLocks.h"

#include <QWidget>

class QLabel;

namespace qv {

// A status-bar panel showing which lock keys are on: "CAPS", "NUM" and "SCRL", each in the text
// colour while its key is on and dimmed while it is off. It reads the window system's state when
// shown, when the program becomes active and after each key; where the window system does not
// tell, it follows the lock keys pressed while it shows.
class TKeyboardStatePanel : public QWidget {
    Q_OBJECT
public:
    explicit TKeyboardStatePanel(QWidget *parent = nullptr);

    const TKeyboardLocks &locks() const { return m_locks; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void readLocks();
    void showLocks();

    TKeyboardLocks m_locks;
    const QEvent *m_countedPress = nullptr;
    QLabel *m_caps;
    QLabel *m_num;
    QLabel *m_scroll;
};

}  // namespace qv
