/*
 * TField keeps one field's definition and converts every value that is set through
 * ConvertFieldValue into the program type of its kind before storing it. Reads go through
 * current(): a field that belongs to a dataset takes the dataset's value at the field's index, and
 * any other field takes its own value. The typed getters convert that value again, to the kind
 * they return. A set notifies the dataset only after the value has been converted and stored.
 */
#include "framework/db/Field.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/FieldConversion.h"

#include <QDateTime>

namespace qv {

namespace {

// Generic consumers of value() (item views, report expressions) read amounts as numbers or text.
void registerCurrencyConversions()
{
    // The static initializer runs once in the process however many fields are made, so each
    // converter is registered once.
    static const bool registered = [] {
        QMetaType::registerConverter<Currency, double>(&Currency::toDouble);
        QMetaType::registerConverter<Currency, QString>(
            [](const Currency &amount) { return FieldValueText(QVariant::fromValue(amount)); });
        return true;
    }();
    Q_UNUSED(registered);
}

}  // namespace

TField::TField(const TFieldDef &definition, TDataSet *dataSet, int index)
    : m_definition(definition), m_dataSet(dataSet), m_index(index)
{
    registerCurrencyConversions();
}

const QVariant &TField::current() const
{
    // A field with a dataset never reads m_value here; the dataset decides what it returns for
    // m_index.
    return m_dataSet ? m_dataSet->fieldValue(m_index) : m_value;
}

QVariant TField::valueAs(TFieldKind kind) const
{
    // The copy keeps units and decimals but takes the asked kind. So asInteger on a text field
    // holding "abc" throws EDatabaseError, while a null value stays null and reads as 0.
    TFieldDef target = m_definition;
    target.Kind = kind;
    return ConvertFieldValue(current(), target);
}

QString TField::asString() const
{
    return FieldValueText(current());
}

int TField::asInteger() const
{
    return valueAs(TFieldKind::Int32).toInt();
}

double TField::asFloat() const
{
    return valueAs(TFieldKind::Double).toDouble();
}

bool TField::asBoolean() const
{
    return valueAs(TFieldKind::Boolean).toBool();
}

Currency TField::asCurrency() const
{
    return valueAs(TFieldKind::Currency).value<Currency>();
}

TDateTime TField::asDateTime() const
{
    const QVariant moment = valueAs(TFieldKind::DateTime);
    // A null moment is the TDateTime 0.
    return moment.isNull() ? 0 : QDateTimeToDateTime(moment.toDateTime());
}

void TField::setValue(const QVariant &value)
{
    // The dataset is asked first, so it can refuse the change before any conversion is tried.
    if (m_dataSet)
        m_dataSet->checkFieldChange(*this);
    // Conversion throws before assign, which leaves the old value in place; its messages name the
    // field by displayName.
    const QVariant converted = ConvertFieldValue(value, m_definition, displayName());
    // Only a non-null value is refused, so clear() still works on an AutoInc field; a field
    // without a dataset accepts any value.
    if (kind() == TFieldKind::AutoInc && !converted.isNull() && m_dataSet)
        throw EDatabaseError(Format(
            _("Field '%s' is numbered by the database and cannot be changed."), {displayName()}));
    assign(converted);
}

void TField::setAsString(const QString &text)
{
    const bool holdsText = kind() == TFieldKind::ShortString || kind() == TFieldKind::Char;
    // An empty text becomes null for every kind that does not hold text, so "" clears a number or
    // a date instead of failing conversion; text kinds keep the empty string.
    setValue(text.isEmpty() && !holdsText ? QVariant() : QVariant(text));
}

void TField::setAsInteger(int value)
{
    setValue(value);
}

void TField::setAsFloat(double value)
{
    setValue(value);
}

void TField::setAsBoolean(bool value)
{
    setValue(value);
}

void TField::setAsCurrency(Currency value)
{
    setValue(QVariant::fromValue(value));
}

void TField::setAsDateTime(TDateTime value)
{
    setValue(DateTimeToQDateTime(value));
}

void TField::clear()
{
    setValue(QVariant());
}

void TField::assign(const QVariant &programValue)
{
    // Stores without converting, so callers pass a value already in the program type.
    m_value = programValue;
    if (m_dataSet)
        m_dataSet->fieldChanged(*this);
}

}  // namespace qv
