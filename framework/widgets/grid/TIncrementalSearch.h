#pragma once

#include <QChar>
#include <QString>

namespace qv {

// How a key compares while it is typed: texts by their leading characters without regard to
// case or accents, dates once a whole date is typed, numbers by the leading digits of their
// decimal text.
enum class TSearchKeyKind { Text, Date, Number };

// Where the search moves: the dataset's current index.
class TSearchTarget {
public:
    virtual ~TSearchTarget() = default;
    // Moves to the first record whose key comes at or after the key (the last record when none
    // does) and gives the searched column's text there.
    virtual QString seekNearest(const QString &key) = 0;
    // The searched column's text in the last record: the largest key.
    virtual QString lastText() = 0;
};

// The text typed into a grid to find a record by the beginning of its key. A character that no
// key can continue is dropped again, so the text always leads to a record.
class TIncrementalSearch {
public:
    // indexKind decides which characters the text accepts (digits only for a numeric index),
    // columnKind how the searched column is compared. False when the character is ignored;
    // otherwise the text changed or was searched again, and the status should show it.
    bool type(QChar key, TSearchKeyKind indexKind, TSearchKeyKind columnKind,
              TSearchTarget &target);
    const QString &searchKey() const { return m_searchKey; }
    void clear() { m_searchKey.clear(); }
    // A text character was refused by the last search.
    bool refused() const { return m_refused; }

private:
    void searchText(TSearchTarget &target);
    void searchDate(TSearchTarget &target);
    void searchNumber(TSearchTarget &target);

    QString m_searchKey;
    bool m_refused = false;
};

inline constexpr QChar BackspaceKey{8};

}  // namespace qv
