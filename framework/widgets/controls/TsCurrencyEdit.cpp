/*
 * Holds an amount as a null or double QVariant for the validated-edit base: check judges typed
 * text, commit stores it, and editText and displayText give the text for editing and for showing.
 */
#include "framework/widgets/controls/TsCurrencyEdit.h"

#include "framework/core/NumberFormat.h"
#include "framework/core/Translation.h"

namespace qv {

TsCurrencyEdit::TsCurrencyEdit(QWidget *parent) : TsValidatedEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TsCurrencyEdit::setValue(const QVariant &value)
{
    // Any non-null value is turned into a double here, so value() holds no other type.
    m_value = value.isNull() ? QVariant() : QVariant(value.toDouble());
    undoEdit();
}

void TsCurrencyEdit::setMinValue(double value)
{
    m_min = value;
    m_hasMin = true;
}

void TsCurrencyEdit::setMaxValue(double value)
{
    m_max = value;
    m_hasMax = true;
}

void TsCurrencyEdit::setDisplayFormat(const QString &format)
{
    m_displayFormat = format;
    showValue();
}

TEditValidation TsCurrencyEdit::check(const QString &text) const
{
    TEditValidation validation;
    validation.displayValue = text.trimmed();
    // Trimmed blank text passes with no error.
    if (validation.displayValue.isEmpty())
        return validation;
    double value = 0;
    if (!TryStrToFloat(validation.displayValue, value)) {
        validation.error = true;
        validation.kind = TEditError::InvalidValue;
        validation.errorText = _("Invalid numeric value");
    } else if ((m_hasMin && value < m_min) || (m_hasMax && value > m_max)) {
        validation.error = true;
        validation.kind = TEditError::OutOfBounds;
        validation.errorText = _("Value out of bounds");
    }
    return validation;
}

void TsCurrencyEdit::commit(const QString &text)
{
    // Empty text stores null, matching the blank text that check lets through.
    m_value = text.isEmpty() ? QVariant() : QVariant(StrToFloat(text));
}

QString TsCurrencyEdit::editText() const
{
    return m_value.isNull() ? QString() : FloatToStr(m_value.toDouble());
}

QString TsCurrencyEdit::displayText() const
{
    if (m_value.isNull() || m_displayFormat.isEmpty())
        return editText();
    return FormatFloat(m_displayFormat, m_value.toDouble());
}

}  // namespace qv
