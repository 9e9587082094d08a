/*
 * Converts any QVariant into the program type of a field kind, or throws EDatabaseError with a
 * message naming the field. ConvertFieldValue dispatches on the kind to one converter per group of
 * kinds, and a null or invalid value is null for every kind. FieldValueText renders values back as
 * text for the messages and for toText. TextFieldLength and CharacterCount give the limit and the
 * length that toText compares, and SearchDefinition lifts that limit.
 */
#include "framework/db/FieldConversion.h"

#include "framework/core/Currency.h"
#include "framework/core/DateTime.h"
#include "framework/core/Format.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/Translation.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/FieldValue.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

bool isText(const QVariant &value)
{
    // A byte array counts as text and is read through toString.
    return value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
}

[[noreturn]] void throwInvalid(const QVariant &value, const TFieldDef &field)
{
    throw EDatabaseError(Format(_("'%s' is not a valid value for field '%s'."),
                                {FieldValueText(value), field.Name}));
}

QVariant toInteger(const QVariant &value, const TFieldDef &field)
{
    int64_t number = 0;
    if (IsIntegerValue(value) || value.typeId() == QMetaType::Bool) {
        // An unsigned value above the largest int64 is held at that maximum instead of wrapping to
        // a negative number through toLongLong, so the range check below sees a large positive
        // number.
        if (value.typeId() == QMetaType::ULongLong &&
            value.toULongLong() > uint64_t(std::numeric_limits<int64_t>::max()))
            number = std::numeric_limits<int64_t>::max();
        else
            number = value.toLongLong();
    } else if (isText(value)) {
        bool ok = false;
        // Text must be a whole integer after trimming: " 42 " gives 42, while "4.5" or "" throws.
        number = value.toString().trimmed().toLongLong(&ok);
        if (!ok)
            throwInvalid(value, field);
    } else if (IsCurrencyValue(value) || value.typeId() == QMetaType::Double ||
               value.typeId() == QMetaType::Float) {
        const double real =
            IsCurrencyValue(value) ? value.value<Currency>().toDouble() : value.toDouble();
        // Infinities, NaN and magnitudes beyond 9e18 are refused before Round, which keeps the
        // rounded number within int64.
        if (!std::isfinite(real) || std::abs(real) > 9e18)
            throwInvalid(value, field);
        number = Round(real);
    } else {
        throwInvalid(value, field);
    }
    // The best fit holds a number to the kind's range: whatever it changes does not fit.
    const QVariant fitted = FitFieldValue(qlonglong(number), field);
    // FitFieldValue holds the number to the kind's range, so when it changes the number (one
    // beyond what an Int16 holds, for instance) the value is refused as out of range rather than
    // silently altered.
    if (fitted.toLongLong() != number)
        throw EDatabaseError(
            Format(_("%s is out of range for field '%s'."), {FieldValueText(value), field.Name}));
    return fitted;
}

QVariant toBoolean(const QVariant &value, const TFieldDef &field)
{
    if (value.typeId() == QMetaType::Bool)
        return value;
    if (isText(value)) {
        // Only the words true and false, in any case, are read; "1", "yes" or "" throw.
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        throwInvalid(value, field);
    }
    if (IsCurrencyValue(value))
        return value.value<Currency>().raw() != 0;
    // Any nonzero number is true and 0 is false.
    if (IsIntegerValue(value) || value.typeId() == QMetaType::Double)
        return value.toDouble() != 0;
    throwInvalid(value, field);
}

QVariant toDouble(const QVariant &value, const TFieldDef &field)
{
    if (IsCurrencyValue(value))
        return value.value<Currency>().toDouble();
    if (isText(value)) {
        double number = 0;
        if (!TryStrToFloat(value.toString().trimmed(), number))
            throwInvalid(value, field);
        return number;
    }
    // A date and time becomes its TDateTime serial number.
    if (value.typeId() == QMetaType::QDateTime)
        return QDateTimeToDateTime(value.toDateTime());
    if (IsIntegerValue(value) || value.typeId() == QMetaType::Double ||
        value.typeId() == QMetaType::Float || value.typeId() == QMetaType::Bool)
        return value.toDouble();
    throwInvalid(value, field);
}

QVariant toCurrency(const QVariant &value, const TFieldDef &field)
{
    if (IsCurrencyValue(value))
        return value;
    Currency amount;
    if (isText(value)) {
        if (!Currency::tryFromText(value.toString().trimmed(), amount))
            throwInvalid(value, field);
        return QVariant::fromValue(amount);
    }
    try {
        // An integer is a whole amount: its raw form is scaled by Currency::Scale, so 5 gives an
        // amount of 5.
        if (IsIntegerValue(value))
            amount = Currency::fromRaw(value.toLongLong()) * Currency::Scale;
        else if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            amount = Currency::fromDouble(value.toDouble());
        else
            throwInvalid(value, field);
    } catch (const std::overflow_error &) {
        // An amount outside what Currency holds, or one it cannot represent, is told like any
        // other invalid value. The EDatabaseError thrown inside the try passes through these
        // handlers, being neither of their types.
        throwInvalid(value, field);
    } catch (const std::domain_error &) {
        throwInvalid(value, field);
    }
    return QVariant::fromValue(amount);
}

QVariant toDateTime(const QVariant &value, const TFieldDef &field)
{
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            if (!value.toDateTime().isValid())
                throwInvalid(value, field);
            // Stored in local time, so a UTC value is shifted to the local clock while keeping the
            // same instant.
            return value.toDateTime().toLocalTime();
        case QMetaType::QDate:
            if (!value.toDate().isValid())
                throwInvalid(value, field);
            // A date alone is taken as the start of that day.
            return value.toDate().startOfDay();
        default:
            break;
    }
    TDateTime moment = 0;
    if (isText(value)) {
        if (!TryStrToDateTime(value.toString().trimmed(), moment))
            throwInvalid(value, field);
    } else if (IsIntegerValue(value) || value.typeId() == QMetaType::Double) {
        // Numbers are read as TDateTime serials.
        moment = value.toDouble();
    } else {
        throwInvalid(value, field);
    }
    const QDateTime converted = DateTimeToQDateTime(moment);
    // A serial or a text that gives no valid QDateTime is refused.
    if (!converted.isValid())
        throwInvalid(value, field);
    return converted;
}

QVariant toText(const QVariant &value, const TFieldDef &field)
{
    // NUL characters are dropped before measuring, so they neither count toward the limit nor stay
    // in the value.
    const QString text =
        WithoutNulCharacters(isText(value) ? value.toString() : FieldValueText(value));
    const int size = TextFieldLength(field);
    const qsizetype length = CharacterCount(text);
    // A size of 0 means no limit, which covers every ShortString with Units of 0 or less.
    if (size > 0 && length > size)
        throw EDatabaseError(Format(_("Field '%s' holds at most %d characters; the text has %d."),
                                    {field.Name, size, qint64(length)}));
    return text;
}

}  // namespace

QVariant ConvertFieldValue(const QVariant &value, const TFieldDef &field)
{
    // Checked before the kind, so every kind accepts null, text fields included.
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.Kind) {
        case TFieldKind::Boolean:
            return toBoolean(value, field);
        case TFieldKind::Byte:
        case TFieldKind::Int8:
        case TFieldKind::Int16:
        case TFieldKind::Int32:
        case TFieldKind::AutoInc:
            return toInteger(value, field);
        case TFieldKind::Double:
            return toDouble(value, field);
        case TFieldKind::Currency:
            return toCurrency(value, field);
        case TFieldKind::DateTime:
            return toDateTime(value, field);
        case TFieldKind::Char:
        case TFieldKind::ShortString:
            return toText(value, field);
    }
    // A kind not listed converts to null.
    return {};
}

QVariant ConvertFieldValue(const QVariant &value, const TFieldDef &field, const QString &shownName)
{
    // The definition's name serves the messages only.
    TFieldDef shown = field;
    shown.Name = shownName;
    return ConvertFieldValue(value, shown);
}

bool HoldsText(TFieldKind kind)
{
    return kind == TFieldKind::ShortString || kind == TFieldKind::Char;
}

int TextFieldLength(const TFieldDef &field)
{
    if (!HoldsText(field.Kind))
        return 0;
    // A Char holds one character whatever its Units; negative Units count as 0, that is, no limit.
    return field.Kind == TFieldKind::Char ? 1 : std::max(field.Units, 0);
}

qsizetype CharacterCount(const QString &text)
{
    // Each surrogate pair counts as one character by subtracting its low half: "a" followed by one
    // emoji outside the basic plane has size 3 and counts 2.
    return text.size() -
           std::count_if(text.begin(), text.end(), [](QChar c) { return c.isLowSurrogate(); });
}

TFieldDef SearchDefinition(TFieldDef field)
{
    // Text kinds become an unlimited ShortString, so toText does not refuse a search text longer
    // than the field, or longer than one character for a Char; other kinds keep their definition.
    if (HoldsText(field.Kind)) {
        field.Kind = TFieldKind::ShortString;
        field.Units = 0;
    }
    return field;
}

QString FieldValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (IsCurrencyValue(value)) {
        // The decimal text uses '.', which is replaced by the current decimal separator so the
        // text follows the user's number format.
        QString text = CurrencyDecimalText(value.value<Currency>());
        return text.replace(u'.', CurrentFormat().DecimalSeparator);
    }
    switch (value.typeId()) {
        case QMetaType::Bool:
            // "True" and "False" read back through toBoolean, which accepts either case.
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::Double:
        case QMetaType::Float:
            return FloatToStr(value.toDouble());
        case QMetaType::QDateTime:
            return DateTimeToStr(QDateTimeToDateTime(value.toDateTime()));
        default:
            // Other types, integers and text among them, use QVariant's own text.
            return value.toString();
    }
}

}  // namespace qv
