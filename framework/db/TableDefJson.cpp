#include "framework/db/TableDefJson.h"

#include "framework/core/Currency.h"
#include "framework/core/FormatSettings.h"
#include "framework/db/FieldValue.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iterator>

namespace qv {

namespace {

// Stored by name, so that a new kind inserted into the enumeration does not change old ones.
const char *const KindNames[] = {"Boolean", "Char",   "Byte",     "Int8",     "Int16",      "Int32",
                                 "AutoInc", "Double", "Currency", "DateTime", "ShortString"};
const char *const CollationNames[] = {"None", "CaseSensitive", "IgnoreCase"};

static_assert(std::size(KindNames) == int(TFieldKind::ShortString) + 1);
static_assert(std::size(CollationNames) == int(TTextCollation::IgnoreCase) + 1);

template <typename Enum, size_t N>
std::optional<Enum> enumNamed(const char *const (&names)[N], const QString &name)
{
    for (size_t i = 0; i < N; ++i) {
        if (name == QLatin1String(names[i]))
            return Enum(i);
    }
    return std::nullopt;
}

// Exact texts for every type a default is given in.
QJsonValue defaultToJson(const QVariant &value)
{
    if (!value.isValid())
        return QJsonValue::Null;
    QString type;
    QString text;
    if (IsCurrencyValue(value)) {
        type = QStringLiteral("Currency");
        text = CurrencyDecimalText(value.value<Currency>());
    } else if (value.typeId() == QMetaType::Double) {
        type = QStringLiteral("double");
        text = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    } else if (value.typeId() == QMetaType::QDateTime) {
        type = QStringLiteral("QDateTime");
        text = value.toDateTime().toString(QLatin1String(StoredDateTimeFormat));
    } else {
        type = QString::fromLatin1(value.metaType().name());
        text = value.toString();
    }
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("value"), text}};
}

std::optional<QVariant> defaultFromJson(const QJsonValue &json)
{
    if (json.isNull())
        return QVariant();
    const QString type = json[QLatin1String("type")].toString();
    const QString text = json[QLatin1String("value")].toString();
    if (type == QLatin1String("Currency")) {
        Currency amount;
        if (!Currency::tryFromText(text, amount, EnglishFormatSettings))
            return std::nullopt;
        return QVariant::fromValue(amount);
    }
    if (type == QLatin1String("QDateTime"))
        return QVariant(QDateTime::fromString(text, QLatin1String(StoredDateTimeFormat)));
    const QMetaType metaType = QMetaType::fromName(type.toLatin1());
    QVariant value(text);
    if (!metaType.isValid() || !value.convert(metaType))
        return std::nullopt;
    return value;
}

QJsonObject fieldToJson(const TFieldDef &field)
{
    return {{QStringLiteral("name"), field.Name},
            {QStringLiteral("description"), field.Description},
            {QStringLiteral("kind"), QLatin1String(KindNames[int(field.Kind)])},
            {QStringLiteral("units"), field.Units},
            {QStringLiteral("decimals"), field.Decimals},
            {QStringLiteral("default"), defaultToJson(field.Default)},
            {QStringLiteral("required"), field.Required}};
}

QJsonObject indexToJson(const TIndexDef &index)
{
    QJsonArray keys;
    for (const TIndexFieldDef &key : index.Fields) {
        keys.append(QJsonObject{
            {QStringLiteral("field"), key.Field},
            {QStringLiteral("collation"), QLatin1String(CollationNames[int(key.Collation)])},
            {QStringLiteral("descending"), key.Descending}});
    }
    return {{QStringLiteral("name"), index.Name},
            {QStringLiteral("unique"), index.Unique},
            {QStringLiteral("fields"), keys}};
}

std::optional<TFieldDef> fieldFromJson(const QJsonValue &json)
{
    const auto kind = enumNamed<TFieldKind>(KindNames, json[QLatin1String("kind")].toString());
    const auto fallback = defaultFromJson(json[QLatin1String("default")]);
    if (!kind || !fallback)
        return std::nullopt;
    return TFieldDef{json[QLatin1String("name")].toString(),
                     json[QLatin1String("description")].toString(),
                     *kind,
                     json[QLatin1String("units")].toInt(),
                     json[QLatin1String("decimals")].toInt(),
                     *fallback,
                     json[QLatin1String("required")].toBool()};
}

std::optional<TIndexDef> indexFromJson(const QJsonValue &json)
{
    TIndexDef index{
        json[QLatin1String("name")].toString(), json[QLatin1String("unique")].toBool(), {}};
    for (const QJsonValue key : json[QLatin1String("fields")].toArray()) {
        const auto collation =
            enumNamed<TTextCollation>(CollationNames, key[QLatin1String("collation")].toString());
        if (!collation)
            return std::nullopt;
        index.Fields.push_back({key[QLatin1String("field")].toString(), *collation,
                                key[QLatin1String("descending")].toBool()});
    }
    return index;
}

}  // namespace

QByteArray TableDefToJson(const TTableDef &definition)
{
    QJsonArray fields;
    for (const TFieldDef &field : definition.Fields) fields.append(fieldToJson(field));
    QJsonArray indexes;
    for (const TIndexDef &index : definition.Indexes) indexes.append(indexToJson(index));
    const QJsonObject table{{QStringLiteral("name"), definition.Name},
                            {QStringLiteral("description"), definition.Description},
                            {QStringLiteral("fields"), fields},
                            {QStringLiteral("indexes"), indexes}};
    return QJsonDocument(table).toJson(QJsonDocument::Compact);
}

std::optional<TTableDef> TableDefFromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject table = document.object();
    TTableDef definition{table[QLatin1String("name")].toString(),
                         table[QLatin1String("description")].toString(),
                         {},
                         {}};
    for (const QJsonValue field : table[QLatin1String("fields")].toArray()) {
        std::optional<TFieldDef> parsed = fieldFromJson(field);
        if (!parsed)
            return std::nullopt;
        definition.Fields.push_back(std::move(*parsed));
    }
    for (const QJsonValue index : table[QLatin1String("indexes")].toArray()) {
        std::optional<TIndexDef> parsed = indexFromJson(index);
        if (!parsed)
            return std::nullopt;
        definition.Indexes.push_back(std::move(*parsed));
    }
    return definition;
}

}  // namespace qv
