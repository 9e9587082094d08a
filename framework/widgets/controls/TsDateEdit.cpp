/*
 * Edits a date held as a whole-day TDateTime, or null, with optional inclusive minimum and maximum
 * bounds. The base editor calls check on a text and then commit with the trimmed text that passed.
 * editText turns the stored value back into short-date text. setValue and the bound setters only
 * store their input: setValue refreshes the text through undoEdit, while the bound setters touch
 * nothing shown.
 */
#include "framework/widgets/controls/TsDateEdit.h"

#include "framework/core/Translation.h"

#include <cmath>

namespace qv {

namespace {

// Turns a calendar date into the TDateTime day number the bounds are compared in.
TDateTime DateValue(const QDate &date)
{
    return EncodeDate(date.year(), date.month(), date.day());
}

QDate QDateOf(TDateTime value)
{
    return DateTimeToQDateTime(value).date();
}

}  // namespace

TsDateEdit::TsDateEdit(QWidget *parent) : TsValidatedEdit(parent) {}

void TsDateEdit::setValue(const QVariant &value)
{
    // Flooring drops any time of day, so 45000.75 is stored as 45000. undoEdit then shows the new
    // value and discards an unfinished edit.
    m_value = value.isNull() ? QVariant() : QVariant(std::floor(value.toDouble()));
    undoEdit();
}

QDate TsDateEdit::minDate() const
{
    return m_hasMin ? QDateOf(m_min) : QDate();
}

void TsDateEdit::setMinDate(const QDate &date)
{
    // An invalid QDate removes the bound, and its stored value goes back to 0.
    m_hasMin = date.isValid();
    m_min = m_hasMin ? DateValue(date) : 0;
}

QDate TsDateEdit::maxDate() const
{
    return m_hasMax ? QDateOf(m_max) : QDate();
}

void TsDateEdit::setMaxDate(const QDate &date)
{
    m_hasMax = date.isValid();
    m_max = m_hasMax ? DateValue(date) : 0;
}

TEditValidation TsDateEdit::check(const QString &text) const
{
    TEditValidation validation;
    // The trimmed text is both what is checked and what the base editor later passes to commit. An
    // empty text passes with no error.
    validation.displayValue = text.trimmed();
    if (validation.displayValue.isEmpty())
        return validation;
    TDateTime date = 0;
    if (!TryStrToDate(validation.displayValue, date)) {
        validation.error = true;
        validation.kind = TEditError::InvalidValue;
        validation.errorText = _("Invalid Date");
    } else if ((m_hasMin && date < m_min) || (m_hasMax && date > m_max)) {
        validation.error = true;
        validation.kind = TEditError::OutOfBounds;
        validation.errorText = _("Value out of bounds");
    }
    return validation;
}

void TsDateEdit::commit(const QString &text)
{
    TDateTime date = 0;
    // A text that does not parse leaves the value null.
    m_value = TryStrToDate(text, date) ? QVariant(date) : QVariant();
}

QString TsDateEdit::editText() const
{
    // A null value shows as an empty text.
    return m_value.isNull() ? QString() : DateToStr(m_value.toDouble());
}

}  // namespace qv
