#include "framework/widgets/grid/TIncrementalSearch.h"

#include "framework/core/DateTime.h"
#include "framework/db/Collations.h"

#include <limits>

namespace qv {

namespace {

// Texts that are no number count as 0, as they always did.
qint64 NumberOf(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? value : 0;
}

// Appending zeros stops where a 32-bit key could no longer follow, or when the number no longer
// grows (0 or a text that is no number): each round multiplies by ten, so eleven rounds pass
// every 32-bit number.
constexpr int MaxWideningRounds = 11;

}  // namespace

bool TIncrementalSearch::type(QChar key, TSearchKeyKind indexKind, TSearchKeyKind columnKind,
                              TSearchTarget &target)
{
    m_refused = false;
    if (key == BackspaceKey) {
        m_searchKey.chop(1);
    } else if (key.unicode() < 32 || key.unicode() > 127) {
        return false;
    } else if (indexKind == TSearchKeyKind::Number) {
        if (!key.isDigit())
            return false;
        m_searchKey += key;
    } else {
        m_searchKey += key.toUpper();
    }
    if (m_searchKey.isEmpty())
        return true;
    switch (columnKind) {
        case TSearchKeyKind::Text:
            searchText(target);
            break;
        case TSearchKeyKind::Date:
            searchDate(target);
            break;
        case TSearchKeyKind::Number:
            searchNumber(target);
            break;
    }
    return true;
}

void TIncrementalSearch::searchText(TSearchTarget &target)
{
    // The text indexes order keys without regard to case and accents: a key that begins with
    // "É" stands among those that begin with "E", and one with "ß" among those with "SS".
    const QString found = target.seekNearest(m_searchKey);
    if (FoldedText(found).toUpper().startsWith(m_searchKey))
        return;
    m_refused = true;
    m_searchKey.chop(1);
    target.seekNearest(m_searchKey);
}

void TIncrementalSearch::searchDate(TSearchTarget &target)
{
    TDateTime date;
    if (!TryStrToDate(m_searchKey, date))
        return;
    try {
        target.seekNearest(m_searchKey);
    } catch (...) {
        // A date the index cannot take simply finds nothing.
    }
}

void TIncrementalSearch::searchNumber(TSearchTarget &target)
{
    if (m_searchKey == u"0") {
        m_searchKey.clear();
        return;
    }
    const qint64 largest = NumberOf(target.lastText());
    QString number = QString::number(NumberOf(m_searchKey));
    QString found = target.seekNearest(number).left(number.size());
    for (int round = 0; found != number && round < MaxWideningRounds; ++round) {
        if (NumberOf(number) > largest) {
            number.chop(1);
            if (number.left(m_searchKey.size()) != m_searchKey)
                m_searchKey.chop(1);
            found = target.seekNearest(number).left(number.size());
            if (m_searchKey.size() == found.size() && found > m_searchKey) {
                number.chop(1);
                number += u'0';
                m_searchKey.chop(1);
                target.seekNearest(number);
            }
            return;
        }
        const qint64 wider = NumberOf(number) * 10;
        if (wider > std::numeric_limits<qint32>::max() || wider == NumberOf(number))
            return;
        number = QString::number(wider);
        found = target.seekNearest(number).left(number.size());
    }
}

}  // namespace qv
