#include "framework/report/DisplayFormat.h"

#include <QDateTime>

#include <cmath>
#include <optional>

#include "framework/core/DateTime.h"
#include "framework/core/Format.h"
#include "framework/core/NumberFormat.h"

namespace qv {

namespace {

bool IsNumber(const QVariant &value)
{
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

std::optional<double> NumberOf(const QVariant &value)
{
    if (IsNumber(value))
        return value.toDouble();
    double number = 0;
    if (value.typeId() == QMetaType::QString && TryStrToFloat(value.toString(), number))
        return number;
    return std::nullopt;
}

std::optional<TDateTime> DateTimeOf(const QVariant &value)
{
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            return QDateTimeToDateTime(value.toDateTime());
        case QMetaType::QDate:
            return QDateTimeToDateTime(value.toDate().startOfDay());
        case QMetaType::QString: {
            TDateTime result = 0;
            if (TryStrToDateTime(value.toString(), result))
                return result;
            return std::nullopt;
        }
        default:
            if (IsNumber(value))
                return value.toDouble();
            return std::nullopt;
    }
}

std::optional<bool> BooleanOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (IsNumber(value))
        return value.toDouble() != 0;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// The type letter of the first directive, or none for a format without directives.
QChar FirstDirectiveType(const QString &format)
{
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%'))
            continue;
        ++i;
        if (i < format.size() && format[i] == QLatin1Char('%'))
            continue;
        while (i < format.size() &&
               (format[i].isDigit() || format[i] == QLatin1Char(':') ||
                format[i] == QLatin1Char('-') || format[i] == QLatin1Char('.') ||
                format[i] == QLatin1Char('*')))
            ++i;
        return i < format.size() ? format[i].toLower() : QChar();
    }
    return QChar();
}

QString FormatNumber(const QString &format, const QVariant &value, double number)
{
    const QChar type = FirstDirectiveType(format);
    if (type == QLatin1Char('d') || type == QLatin1Char('u') || type == QLatin1Char('x'))
        return Format(format, {FormatArg(Round(number))});
    if (type == QLatin1Char('s'))
        return Format(format, {FormatArg(ValueText(value))});
    return Format(format, {FormatArg(number)});
}

QString FormatBoolean(const QString &format, bool value)
{
    const qsizetype comma = format.indexOf(QLatin1Char(','));
    return value ? format.mid(comma + 1) : format.left(comma);
}

}  // namespace

QString ValueText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return FloatToStr(value.toDouble());
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            return DateTimeToStr(*DateTimeOf(value));
        default:
            return value.toString();
    }
}

QString TDisplayFormat::apply(const QVariant &value) const
{
    if (value.isNull())
        return QString();
    switch (kind) {
        case TDisplayFormatKind::Numeric:
            if (const std::optional<double> number = NumberOf(value))
                return FormatNumber(formatString, value, *number);
            break;
        case TDisplayFormatKind::DateTime:
            if (const std::optional<TDateTime> date = DateTimeOf(value))
                return FormatDateTime(formatString, *date);
            break;
        case TDisplayFormatKind::Boolean:
            if (const std::optional<bool> flag = BooleanOf(value);
                flag && formatString.contains(QLatin1Char(',')))
                return FormatBoolean(formatString, *flag);
            break;
        case TDisplayFormatKind::Text:
            break;
    }
    return ValueText(value);
}

}  // namespace qv
