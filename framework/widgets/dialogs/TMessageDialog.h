#pragma once

#include "framework/core/MessageBoxes.h"
#include "framework/widgets/windows/TsBaseChildForm.h"

#include <QFlags>

class QMessageBox;

namespace qv {

// The buttons a message box can show, always in this order, left to right.
enum class TMsgDlgBtn : unsigned {
    Yes = 1u << 0,
    No = 1u << 1,
    OK = 1u << 2,
    Cancel = 1u << 3,
    Abort = 1u << 4,
    Retry = 1u << 5,
    Ignore = 1u << 6,
    All = 1u << 7,
    NoToAll = 1u << 8,
    YesToAll = 1u << 9,
    Help = 1u << 10,
    Close = 1u << 11,
};
using TMsgDlgButtons = QFlags<TMsgDlgBtn>;

// The program's message box: a borderless window of fixed size with a title band, a white area
// holding the type's icon, a bold heading and a bold message, and a centred row of buttons. Texts
// are shown as plain text. It is built in code for each box and runs none of the base windows'
// creation work. It stays within the screen's available area: texts too long for it scroll
// inside it, above its buttons.
class TMessageDialog : public TsBaseChildForm {
    Q_OBJECT
public:
    explicit TMessageDialog(QWidget *owner = nullptr);

protected:
    // Esc reaches the box itself only when none of its buttons answers it, as in a choice box:
    // the box closes without an answer.
    void keyPressEvent(QKeyEvent *event) override;
};

// Builds an unshown box; the caller shows and frees it. The default button answers Enter; Esc
// answers with Cancel, else No, else OK, whichever is in the set.
TMessageDialog *CreateMessageDialog(const QString &heading, const QString &message,
                                    TMsgDlgType type, TMsgDlgButtons buttons,
                                    TMsgDlgBtn defaultButton);
// Builds an unshown question box whose buttons are the choices, named "Choice" and the index;
// Esc closes it without a choice.
TMessageDialog *CreateChoiceDialog(const QString &heading, const QString &message,
                                   const QStringList &choices, int defaultChoice);
// Shows a box modally, centred over the main window (or the screen), and returns the modal result
// of the button pressed; a box closed without a button answers as Esc does. The default button is
// OK, else Yes, else Retry. With the sound switch a beep sounds first.
int ShowMessageBox(const QString &heading, const QString &message, TMsgDlgType type,
                   TMsgDlgButtons buttons, bool sound);

// Qt's own question boxes name their buttons in Qt's language; this gives each standard button of
// the box the caption the program's boxes give it, in the program's language.
void CaptionStandardButtons(QMessageBox &box);

// A small modal text input: true when OK was pressed, and only then is text replaced. A
// maxLength of 0 sets no limit; upperCase turns what is typed into capitals.
bool InputBoxDialog(QString &text, const QString &caption, const QString &prompt, int maxLength,
                    bool password, bool upperCase);

// Routes every ShowErrorBox, ShowInfoBox, ShowConfirmBox, ShowChoiceBox and InputQuery of the
// program to the boxes above.
class TMessageDialogPresenter : public MessageBoxPresenter {
public:
    int show(TMsgDlgType type, const QString &heading, const QString &message, bool sound) override;
    bool inputQuery(const QString &caption, const QString &prompt, QString &value) override;
    int choose(const QString &heading, const QString &message, const QStringList &choices,
               int defaultChoice) override;
};

}  // namespace qv

Q_DECLARE_OPERATORS_FOR_FLAGS(qv::TMsgDlgButtons)
