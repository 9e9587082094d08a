#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

class QIODevice;

namespace qv {

// One compiled gettext catalog (.mo) of one text domain and language, read whole into memory.
// Entries are keyed by the UTF-8 bytes of the original text. A plural entry answers for its
// singular with its first form, as gettext does; an entry with a context is never matched by a
// bare original. A catalog that is damaged or not in UTF-8 loads as empty, so every text falls
// back to the one written in the program.
class MessageCatalog {
public:
    bool load(const QString &path);
    bool load(QIODevice &device);

    std::optional<QString> lookup(const QByteArray &original) const;
    // The original a translation was made from; of originals sharing one translation, the first
    // in the catalog's order.
    std::optional<QByteArray> originalOf(const QString &translation) const;
    bool isEmpty() const { return m_translations.isEmpty(); }

private:
    bool parse(const QByteArray &data);

    QHash<QByteArray, QString> m_translations;
    QHash<QString, QByteArray> m_originals;
};

}  // namespace qv
