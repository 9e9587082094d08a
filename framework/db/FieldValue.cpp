#include "framework/db/FieldValue.h"

#include "framework/core/DateTime.h"

#include <QDateTime>

#include <cmath>
#include <limits>
#include <optional>

namespace qv {

namespace {

std::optional<double> numberOf(const QVariant &value)
{
    if (IsCurrencyValue(value))
        return value.value<Currency>().toDouble();
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            return QDateTimeToDateTime(value.toDateTime());
        case QMetaType::QDate:
            return QDateTimeToDateTime(value.toDate().startOfDay());
        case QMetaType::QString: {
            bool ok = false;
            const double number = value.toString().trimmed().toDouble(&ok);
            return ok ? std::optional<double>(number) : std::nullopt;
        }
        default: {
            bool ok = false;
            const double number = value.toDouble(&ok);
            return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
        }
    }
}

QVariant toInteger(const QVariant &value, TFieldKind kind)
{
    const std::optional<double> number = numberOf(value);
    if (!number || std::isnan(*number))
        return {};
    const TIntegerRange range = IntegerRange(kind);
    return int(std::clamp(std::nearbyint(*number), double(range.low), double(range.high)));
}

QVariant toBoolean(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        static const QString truths[] = {"true", "t", "yes", "y", "1"};
        static const QString falsehoods[] = {"false", "f", "no", "n", "0", ""};
        for (const QString &word : truths) {
            if (text == word)
                return true;
        }
        for (const QString &word : falsehoods) {
            if (text == word)
                return false;
        }
        return {};
    }
    const std::optional<double> number = numberOf(value);
    return number ? QVariant(*number != 0) : QVariant();
}

QVariant toCurrency(const QVariant &value)
{
    if (IsCurrencyValue(value))
        return value;
    Currency amount;
    if (value.typeId() == QMetaType::QString) {
        if (!Currency::tryFromText(value.toString().trimmed(), amount, EnglishFormatSettings))
            return {};
        return QVariant::fromValue(amount);
    }
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool: {
            // Whole amounts beyond the range of doubles' exact integers stay exact this way.
            const qlonglong whole = value.toLongLong();
            if (whole > std::numeric_limits<int64_t>::max() / Currency::Scale ||
                whole < std::numeric_limits<int64_t>::min() / Currency::Scale ||
                (value.typeId() == QMetaType::ULongLong &&
                 value.toULongLong() > qulonglong(std::numeric_limits<qlonglong>::max())))
                return {};
            return QVariant::fromValue(Currency::fromRaw(whole * Currency::Scale));
        }
        default:
            break;
    }
    const std::optional<double> number = numberOf(value);
    if (!number)
        return {};
    try {
        return QVariant::fromValue(Currency::fromDouble(*number));
    } catch (const std::exception &) {
        return {};
    }
}

QVariant toDateTime(const QVariant &value)
{
    QDateTime moment;
    switch (value.typeId()) {
        case QMetaType::QDateTime:
            moment = value.toDateTime().toLocalTime();
            break;
        case QMetaType::QDate:
            moment = value.toDate().startOfDay();
            break;
        case QMetaType::QString: {
            const QString text = value.toString().trimmed();
            moment = QDateTime::fromString(text, QLatin1String(StoredDateTimeFormat));
            if (!moment.isValid())
                moment = QDateTime::fromString(text, Qt::ISODateWithMs);
            break;
        }
        default:
            if (const std::optional<double> days = numberOf(value))
                moment = DateTimeToQDateTime(*days);
    }
    return moment.isValid() ? QVariant(moment) : QVariant();
}

QString textOf(const QVariant &value)
{
    if (IsCurrencyValue(value))
        return CurrencyDecimalText(value.value<Currency>());
    switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        case QMetaType::QDateTime:
            return value.toDateTime().toString(QLatin1String(StoredDateTimeFormat));
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            return value.toString();
    }
}

// Never splits a surrogate pair.
QString cut(const QString &text, int length)
{
    if (length <= 0 || text.size() <= length)
        return text;
    if (text[length - 1].isHighSurrogate())
        --length;
    return text.left(length);
}

}  // namespace

TIntegerRange IntegerRange(TFieldKind kind)
{
    switch (kind) {
        case TFieldKind::Byte:
            return {0, 255};
        case TFieldKind::Int8:
            return {-128, 127};
        case TFieldKind::Int16:
            return {-32768, 32767};
        default:
            return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    }
}

QVariant FitFieldValue(const QVariant &value, const TFieldDef &field)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (field.Kind) {
        case TFieldKind::Boolean:
            return toBoolean(value);
        case TFieldKind::Byte:
        case TFieldKind::Int8:
        case TFieldKind::Int16:
        case TFieldKind::Int32:
        case TFieldKind::AutoInc:
            return toInteger(value, field.Kind);
        case TFieldKind::Double: {
            const std::optional<double> number = numberOf(value);
            return number ? QVariant(*number) : QVariant();
        }
        case TFieldKind::Currency:
            return toCurrency(value);
        case TFieldKind::DateTime:
            return toDateTime(value);
        case TFieldKind::Char:
            return cut(WithoutNulCharacters(textOf(value)), 1);
        case TFieldKind::ShortString:
            return cut(WithoutNulCharacters(textOf(value)), field.Units);
    }
    return {};
}

QString WithoutNulCharacters(QString text)
{
    if (text.contains(QChar(0)))
        text.remove(QChar(0));
    return text;
}

QString CurrencyDecimalText(Currency value)
{
    const int64_t raw = value.raw();
    const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : uint64_t(raw);
    QString text = QString::number(magnitude / Currency::Scale);
    QString fraction = QString::number(magnitude % Currency::Scale).rightJustified(4, u'0');
    while (fraction.endsWith(u'0')) fraction.chop(1);
    if (!fraction.isEmpty())
        text += u'.' + fraction;
    return raw < 0 ? u'-' + text : text;
}

}  // namespace qv
