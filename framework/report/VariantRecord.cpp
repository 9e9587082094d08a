#include "framework/report/VariantRecord.h"

namespace qv {

namespace {

// Field names are nearly always ASCII, and every field of a label format is looked up for each
// label: those letters are folded here rather than through the full Unicode tables.
bool IsAscii(QChar c)
{
    return c.unicode() < 0x80;
}

char16_t FoldedAscii(QChar c)
{
    const char16_t code = c.unicode();
    return code >= u'A' && code <= u'Z' ? char16_t(code + (u'a' - u'A')) : code;
}

}  // namespace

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

bool TVariantRecord::Name::operator==(const Name &other) const
{
    // Folding keeps every UTF-16 unit one unit long: names of other lengths differ.
    const qsizetype length = text.size();
    if (other.text.size() != length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        const QChar a = text[i];
        const QChar b = other.text[i];
        if (!IsAscii(a) || !IsAscii(b)) {
            return QStringView(text).sliced(i).compare(QStringView(other.text).sliced(i),
                                                       Qt::CaseInsensitive) == 0;
        }
        if (FoldedAscii(a) != FoldedAscii(b))
            return false;
    }
    return true;
}

size_t qHash(const TVariantRecord::Name &name, size_t seed) noexcept
{
    size_t hash = seed;
    for (const QChar c : name.text)
        hash = hash * 31 + (IsAscii(c) ? FoldedAscii(c) : c.toCaseFolded().unicode());
    return hash;
}

}  // namespace qv
