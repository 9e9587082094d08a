#include "framework/core/MessageCatalog.h"

#include <QFile>
#include <QIODevice>
#include <QtEndian>

namespace qv {

namespace {

constexpr quint32 MoMagic = 0x950412de;
constexpr quint32 HighestMajorRevision = 1;

// Layout of the fixed header: magic, revision, entry count, then the offsets of the table of
// originals and of the table of translations. Each table row is a length and an offset.
constexpr qsizetype RevisionAt = 4;
constexpr qsizetype CountAt = 8;
constexpr qsizetype OriginalsAt = 12;
constexpr qsizetype TranslationsAt = 16;
constexpr quint32 RowSize = 8;

// Every offset, length and entry count comes from the file, so each read is checked against the
// data's size in 64 bits: a damaged catalog must not make us read past its end.
class MoReader {
public:
    explicit MoReader(const QByteArray &data) : m_data(data) {}

    bool readByteOrder()
    {
        if (m_data.size() < TranslationsAt + 4) {
            return false;
        }
        const quint32 magic = qFromLittleEndian<quint32>(m_data.constData());
        m_bigEndian = magic != MoMagic;
        return !m_bigEndian || qFromBigEndian<quint32>(m_data.constData()) == MoMagic;
    }

    std::optional<quint32> word(quint64 offset) const
    {
        if (offset + 4 > quint64(m_data.size())) {
            return std::nullopt;
        }
        const char *at = m_data.constData() + offset;
        return m_bigEndian ? qFromBigEndian<quint32>(at) : qFromLittleEndian<quint32>(at);
    }

    // The text a table row points at, which gettext always follows with a NUL.
    std::optional<QByteArray> text(quint64 rowOffset) const
    {
        const std::optional<quint32> length = word(rowOffset);
        const std::optional<quint32> offset = word(rowOffset + 4);
        if (!length || !offset || quint64(*offset) + *length >= quint64(m_data.size()) ||
            m_data.at(qsizetype(*offset + quint64(*length))) != '\0') {
            return std::nullopt;
        }
        return QByteArray(m_data.constData() + *offset, qsizetype(*length));
    }

private:
    const QByteArray &m_data;
    bool m_bigEndian = false;
};

// A plural entry holds its forms one after the other, NUL-separated; the first is the singular.
QByteArray firstForm(const QByteArray &text)
{
    const qsizetype end = text.indexOf('\0');
    return end < 0 ? text : text.left(end);
}

bool declaresUtf8(const QByteArray &header)
{
    static const QByteArray contentType = "content-type:";
    static const QByteArray charsetIs = "charset=";
    for (const QByteArray &line : header.split('\n')) {
        const QByteArray lower = line.trimmed().toLower();
        if (!lower.startsWith(contentType)) {
            continue;
        }
        const qsizetype at = lower.indexOf(charsetIs);
        if (at < 0) {
            return false;
        }
        QByteArray charset = lower.mid(at + charsetIs.size());
        const qsizetype end = charset.indexOf(';');
        if (end >= 0) {
            charset.truncate(end);
        }
        return charset.trimmed() == "utf-8";
    }
    return false;
}

}  // namespace

bool MessageCatalog::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_translations.clear();
        m_originals.clear();
        return false;
    }
    return load(file);
}

bool MessageCatalog::load(QIODevice &device)
{
    m_translations.clear();
    m_originals.clear();
    if (!parse(device.readAll())) {
        m_translations.clear();
        m_originals.clear();
        return false;
    }
    return true;
}

std::optional<QString> MessageCatalog::lookup(const QByteArray &original) const
{
    const auto found = m_translations.constFind(original);
    if (found == m_translations.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

std::optional<QByteArray> MessageCatalog::originalOf(const QString &translation) const
{
    const auto found = m_originals.constFind(translation);
    if (found == m_originals.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

bool MessageCatalog::parse(const QByteArray &data)
{
    MoReader reader(data);
    if (!reader.readByteOrder()) {
        return false;
    }
    const quint32 revision = *reader.word(RevisionAt);
    const quint32 count = *reader.word(CountAt);
    const quint32 originals = *reader.word(OriginalsAt);
    const quint32 translations = *reader.word(TranslationsAt);
    if ((revision >> 16) > HighestMajorRevision) {
        return false;
    }

    // The header (the entry with the empty original) only tells how the texts are encoded; it is
    // never a translation, or _("") would hand out the catalog's administrative details.
    bool utf8 = false;
    for (quint32 i = 0; i < count; ++i) {
        const std::optional<QByteArray> original = reader.text(originals + quint64(i) * RowSize);
        const std::optional<QByteArray> translation =
            reader.text(translations + quint64(i) * RowSize);
        if (!original || !translation) {
            return false;
        }
        if (original->isEmpty()) {
            utf8 = declaresUtf8(*translation);
            continue;
        }
        const QByteArray text = firstForm(*translation);
        if (!text.isEmpty()) {
            const QString translated = QString::fromUtf8(text);
            m_translations.insert(firstForm(*original), translated);
            if (!m_originals.contains(translated)) {
                m_originals.insert(translated, firstForm(*original));
            }
        }
    }
    return utf8;
}

}  // namespace qv
