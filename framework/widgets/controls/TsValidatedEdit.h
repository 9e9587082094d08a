#pragma once

#include <QLineEdit>

#include <functional>

namespace qv {

// Why an editor refused its text.
enum class TEditError { None, OutOfBounds, InvalidValue };

// What an editor's validation handler sees and may change: the text the editor is about to take
// and, when it refuses it, why and with which text it will report that.
struct TEditValidation {
    QString displayValue;
    bool error = false;
    TEditError kind = TEditError::None;
    QString errorText;
};

// A one-line editor that checks its text when the user leaves it or presses Enter. A handler can
// look at the outcome first and change it; a text still refused afterwards is reported in an error
// box and the editor keeps the focus with the text as it then stands.
class TsValidatedEdit : public QLineEdit {
    Q_OBJECT
public:
    using ValidateHandler = std::function<void(TEditValidation &)>;

    explicit TsValidatedEdit(QWidget *parent = nullptr);

    void setValidateHandler(ValidateHandler handler) { m_validateHandler = std::move(handler); }
    // Checks and takes a changed text, as leaving the editor does; false when it was refused.
    bool validateEdit();
    // Puts back the text of the value the editor holds.
    void undoEdit();

signals:
    void valueCommitted();

protected:
    virtual TEditValidation check(const QString &text) const = 0;
    // Takes a text that passed the check as the editor's value.
    virtual void commit(const QString &text) = 0;
    virtual QString editText() const = 0;
    // What the editor shows while it does not have the focus.
    virtual QString displayText() const { return editText(); }
    // Shows the value as it now stands (after a change made in code).
    void showValue();

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ValidateHandler m_validateHandler;
    bool m_edited = false;
    bool m_validating = false;
};

}  // namespace qv
