#pragma once

#include <QString>
#include <QStringList>

namespace qv {

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };

// Modal results of the message boxes.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;

// Shows the program's message boxes. The window layer installs the real one; tests install one
// that records and answers; without one, boxes are answered with OK, or No for a question, so
// nothing waits for a user who cannot see it. Every box is also written to standard error.
class MessageBoxPresenter {
public:
    virtual ~MessageBoxPresenter() = default;
    virtual int show(TMsgDlgType type, const QString &heading, const QString &message,
                     bool sound) = 0;
    // Asks for one line of text; true and the edited value on OK, false on Cancel.
    virtual bool inputQuery(const QString &caption, const QString &prompt, QString &value) = 0;
    // A question answered by one of the choices; see ShowChoiceBox.
    virtual int choose(const QString &heading, const QString &message, const QStringList &choices,
                       int defaultChoice) = 0;
};

// Writes what a box or question shows the user to standard error, so a problem met at a shop can
// be read back from the session's log.
void LogShownMessage(const QString &heading, const QString &message);

// An engine's or a library's own words about a failure, as a detail after the user's: a paragraph
// "Details: ..." to append to a message; empty for an empty text.
QString DetailsParagraph(const QString &ownWords);

// The presenter stays owned by the caller; nullptr goes back to the default answers.
void SetMessageBoxPresenter(MessageBoxPresenter *presenter);

int ShowErrorBox(const QString &heading, const QString &message, bool sound);
int ShowInfoBox(const QString &heading, const QString &message, bool sound);
// mrYes or mrNo.
int ShowConfirmBox(const QString &heading, const QString &message, bool sound);
// A question whose answers are the choices, shown as buttons in this order, defaultChoice answering
// Enter: the index of the choice taken, or -1 when the box was closed without one (Esc). Without
// a presenter nothing is chosen.
int ShowChoiceBox(const QString &heading, const QString &message, const QStringList &choices,
                  int defaultChoice);
// The platform's input query: value is changed only on OK. Without a presenter it is cancelled.
bool InputQuery(const QString &caption, const QString &prompt, QString &value);

}  // namespace qv
