/*
 * Feeds typed characters to TIncrementalSearch against SortedKeys, an in-memory index that focuses
 * keys and counts its seeks. The tests check the kept search key, the focused key and the refused
 * flag. Further cases bound a numeric search in time and seeks, and check that a date is sought
 * only once it is whole.
 */
#include "framework/core/FormatSettings.h"
#include "framework/widgets/grid/TIncrementalSearch.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <chrono>
#include <limits>

namespace qv {
namespace {

using Kind = TSearchKeyKind;

// An index over keys kept in their order; numbers compare as numbers.
class SortedKeys : public TSearchTarget {
public:
    SortedKeys(QStringList keys, Kind kind) : m_keys(std::move(keys)), m_kind(kind) {}

    // Focuses the first key not less than the sought one, or the last key when all keys are less.
    // For example, 14 against 100, 105, 120, 130 focuses 100.
    QString seekNearest(const QString &key) override
    {
        ++seeks;
        m_current = int(m_keys.size()) - 1;
        for (int i = 0; i < m_keys.size(); ++i)
            if (!less(m_keys[i], key)) {
                m_current = i;
                break;
            }
        return current();
    }

    QString lastText() override
    {
        m_current = int(m_keys.size()) - 1;
        return current();
    }

    QString current() const { return m_keys.value(m_current); }
    int seeks = 0;

private:
    bool less(const QString &a, const QString &b) const
    {
        // Numbers compare by toLongLong, so a key that is no number, such as abc, compares as 0.
        // Texts compare without regard to case.
        if (m_kind == Kind::Number)
            return a.toLongLong() < b.toLongLong();
        return a.compare(b, Qt::CaseInsensitive) < 0;
    }

    QStringList m_keys;
    Kind m_kind;
    // Stays -1 until the first seek, so current() is empty before then.
    int m_current = -1;
};

TEST(IncrementalSearchTest, TypedKeysFindTheFirstKeyTheyBeginAndKeepOnlyWhatMatched)
{
    const QStringList numbers{"100", "105", "120", "130"};
    const QStringList texts{"Apple", "apricot", "Banana", "Cherry"};
    // Each case gives the characters typed, the key kind, the search key kept, the key focused and
    // whether the last character was refused. For ab no key begins with AB, so only A stays and
    // the b is refused.
    const struct {
        const char *typed;
        Kind kind;
        const char *searchKey;
        const char *focused;
        bool refused;
    } cases[] = {
        {"12", Kind::Number, "12", "120", false},
        {"14", Kind::Number, "14", "100", false},
        {"9", Kind::Number, "9", "100", false},
        {"105", Kind::Number, "105", "105", false},
        {"13", Kind::Number, "13", "130", false},
        // A leading zero never stays.
        {"0", Kind::Number, "", "", false},
        {"01", Kind::Number, "1", "100", false},
        {"1x2", Kind::Number, "12", "120", false},
        {"\b", Kind::Number, "", "", false},
        {"12\b", Kind::Number, "1", "100", false},
        {"ap", Kind::Text, "AP", "Apple", false},
        {"apr", Kind::Text, "APR", "apricot", false},
        {"ab", Kind::Text, "A", "Apple", true},
        {"c", Kind::Text, "C", "Cherry", false},
        {"\xe9", Kind::Text, "", "", false},
    };
    // The typed string is fed one Latin-1 character at a time, with a backspace character passed
    // as BackspaceKey. Focus is checked only when the case names a focused key.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        SortedKeys keys(c.kind == Kind::Number ? numbers : texts, c.kind);
        TIncrementalSearch search;
        for (const QChar key : QString::fromLatin1(c.typed))
            search.type(key == u'\b' ? BackspaceKey : key, c.kind, c.kind, keys);
        EXPECT_EQ(search.searchKey(), QString::fromLatin1(c.searchKey));
        if (*c.focused) {
            EXPECT_EQ(keys.current(), QString::fromLatin1(c.focused));
        }
        EXPECT_EQ(search.refused(), c.refused);
    }
}

// Appending zeros used to go on for ever once the number overflowed or stopped growing.
TEST(IncrementalSearchTest, NumericSearchEndsWhereNoKeyCanFollow)
{
    // Each case pairs keys near the top of the number range, or a key that is no number, with
    // typed digits. The search must finish within a second and make at most 16 seeks per typed
    // character, for example 80 for 99999.
    const QString max32 = QString::number(std::numeric_limits<qint32>::max());
    const struct {
        QStringList keys;
        const char *typed;
    } cases[] = {
        {{"1000000000", max32}, "3"},
        {{"5", "4000000000000"}, "6"},
        {{"7", "abc"}, "8"},
        {{"1", max32}, "99999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        SortedKeys keys(c.keys, Kind::Number);
        TIncrementalSearch search;
        const auto start = std::chrono::steady_clock::now();
        for (const QChar key : QString::fromLatin1(c.typed))
            search.type(key, Kind::Number, Kind::Number, keys);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_LE(keys.seeks, 16 * int(qstrlen(c.typed)));
    }
}

TEST(IncrementalSearchTest, DatesAreSearchedOnceAWholeDateIsTyped)
{
    const EnglishFormatScope english;
    SortedKeys keys({"01/01/2020", "06/15/2021"}, Kind::Text);
    TIncrementalSearch search;
    for (const QChar key : QStringLiteral("06")) search.type(key, Kind::Date, Kind::Date, keys);
    // Two characters are no whole date, so nothing has been sought yet.
    EXPECT_EQ(keys.seeks, 0);
    for (const QChar key : QStringLiteral("/15/2021"))
        search.type(key, Kind::Date, Kind::Date, keys);
    EXPECT_GE(keys.seeks, 1);
    EXPECT_EQ(keys.current(), QStringLiteral("06/15/2021"));
    EXPECT_EQ(search.searchKey(), QStringLiteral("06/15/2021"));
}

}  // namespace
}  // namespace qv
