/*
 * The flag m_edited is set only by textEdited, so text set in code never triggers a check. Leaving
 * the editor or pressing Enter runs validateEdit in this order: check, then the handler, then
 * either an error box or commit, showValue and valueCommitted.
 */
#include "framework/widgets/controls/TsValidatedEdit.h"

#include "framework/core/MessageBoxes.h"

#include <QKeyEvent>

namespace qv {

TsValidatedEdit::TsValidatedEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { m_edited = true; });
}

bool TsValidatedEdit::validateEdit()
{
    // With nothing typed since the last commit there is nothing to check.
    if (!m_edited || m_validating)
        return true;
    // A nested call made while this one runs returns true at once.
    m_validating = true;
    TEditValidation validation = check(text());
    if (m_validateHandler)
        m_validateHandler(validation);
    if (validation.error) {
        ShowErrorBox(validation.errorText, QString(), false);
        m_validating = false;
        // m_edited stays true, so the refused text is kept and is checked again on the next try.
        setFocus();
        return false;
    }
    commit(validation.displayValue);
    // m_edited is cleared before showValue, otherwise showValue would leave the typed text in
    // place.
    m_edited = false;
    m_validating = false;
    showValue();
    emit valueCommitted();
    return true;
}

void TsValidatedEdit::undoEdit()
{
    // The edit text is shown while the editor has the focus, and the display text otherwise.
    setText(hasFocus() ? editText() : displayText());
    m_edited = false;
}

void TsValidatedEdit::showValue()
{
    if (!m_edited)
        setText(hasFocus() ? editText() : displayText());
}

void TsValidatedEdit::focusInEvent(QFocusEvent *event)
{
    showValue();
    QLineEdit::focusInEvent(event);
}

void TsValidatedEdit::focusOutEvent(QFocusEvent *event)
{
    // The base handler runs first, so hasFocus is already false when showValue picks the display
    // text.
    QLineEdit::focusOutEvent(event);
    if (validateEdit())
        showValue();
}

void TsValidatedEdit::keyPressEvent(QKeyEvent *event)
{
    // The key still reaches QLineEdit afterwards, even when the text was refused.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        validateEdit();
    QLineEdit::keyPressEvent(event);
}

}  // namespace qv
