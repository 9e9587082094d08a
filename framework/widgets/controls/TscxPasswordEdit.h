#pragma once

#include <QLineEdit>

namespace qv {

// Shows middle dots for the typed characters, in the system's own font, with a button that
// reveals the text while it is checked.
class TscxPasswordEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr char16_t PasswordCharacter = 0x00B7;

    explicit TscxPasswordEdit(QWidget *owner = nullptr);

    QAction *revealAction() const { return m_reveal; }

private:
    QAction *m_reveal;
};

}  // namespace qv
