#include "framework/report/VariantRecord.h"

namespace qv {

TVariantRecord::TVariantRecord(const QVariantMap &values)
{
    setValues(values);
}

void TVariantRecord::setValues(const QVariantMap &values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) setValue(it.key(), it.value());
}

void TVariantRecord::setValue(const QString &name, const QVariant &value)
{
    m_values.insert(Name{name}, value);
}

std::optional<QVariant> TVariantRecord::fieldValue(const QString &name) const
{
    const auto it = m_values.constFind(Name{name});
    if (it == m_values.cend())
        return std::nullopt;
    return *it;
}

size_t qHash(const TVariantRecord::Name &name, size_t seed) noexcept
{
    size_t hash = seed;
    for (const QChar c : name.text) hash = hash * 31 + c.toCaseFolded().unicode();
    return hash;
}

}  // namespace qv
