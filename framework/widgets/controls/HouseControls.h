#pragma once

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

namespace qv {

// The controls of every window with the house defaults applied, so that the window definitions
// need not repeat them; a definition may still override each setting.

// Shows an "&" as it is.
class TsLabel : public QLabel {
    Q_OBJECT
public:
    explicit TsLabel(QWidget *owner = nullptr);
};

class TscxGroupBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TscxGroupBox(QWidget *owner = nullptr);
};

class TscxButton : public QPushButton {
    Q_OBJECT
public:
    explicit TscxButton(QWidget *owner = nullptr);
};

// Button captions under their icons.
class TsToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TsToolBar(QWidget *owner = nullptr);
};

// The strip at the top of a window that holds its tool bar: as high as its contents, with a
// 4-pixel border.
class TsToolBarPanel : public QFrame {
    Q_OBJECT
public:
    explicit TsToolBarPanel(QWidget *owner = nullptr);
};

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

// The list of choices that others may change meanwhile, such as the rows of a table on a server:
// each time the list opens it is asked for anew.
class TsLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TsLookupComboBox(QWidget *owner = nullptr) : QComboBox(owner) {}

    void showPopup() override;

signals:
    // Before the list shows: the owner fills it again.
    void listOpening();
};

}  // namespace qv
