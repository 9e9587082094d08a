/*
 * Checks the text collations on SQLite and PostgreSQL: key equality, unique indexes on a collated
 * key, the contains condition's plain-text matching, and sort order. Most checks go through holds,
 * which wraps a condition in a one-row SELECT with bound values, so every comparison is made by
 * the database rather than by Qt. A SQLite-only test holds the collations to an ICU collator with
 * the same strength and case level over 20000 generated ASCII pairs. Another sorts one fixed list
 * on both engines and requires the same order.
 */
#include "framework/db/TableStore.h"
#include "tests/db/EngineTest.h"

#include <QRandomGenerator>

#include <unicode/ucol.h>

#include <utility>
#include <vector>

namespace qv {
namespace {

using test::EngineTest;
using C = TTextCollation;

class CollationsTest : public EngineTest {
protected:
    // Whether the condition holds for the values of its placeholders, in order, over the row
    // source given.
    bool holds(const QString &condition, const QVariantList &values, const QString &from = {})
    {
        QSqlQuery query(db().connection());
        // The condition and row source are pasted into the statement text and only the values are
        // bound, so the values fill the placeholders in the order they appear in the finished
        // statement, including any inside from.
        query.prepare(
            QStringLiteral("SELECT CASE WHEN %1 THEN 1 ELSE 0 END %2").arg(condition, from));
        for (const QVariant &value : values) query.addBindValue(value);
        // A failed statement is recorded as a non-fatal failure; value(0) then gives an invalid
        // variant whose toInt is 0, so holds returns false.
        EXPECT_TRUE(query.exec() && query.next()) << qPrintable(query.lastError().text());
        return query.value(0).toInt() == 1;
    }

    bool equalKeys(const QString &left, const QString &right, TTextCollation collation)
    {
        // Both sides are cast to text so bound values compare as text on both engines, and the
        // explicit collation governs the comparison.
        return holds(QStringLiteral("CAST(? AS text) = CAST(? AS text) COLLATE %1")
                         .arg(db().collationName(collation)),
                     {left, right});
    }
};

// Expected equality under the case-blind and the case-aware collation; the binary collation is
// held to QString equality instead.
struct KeyPair {
    const char16_t *left;
    const char16_t *right;
    bool equalIgnoringCase;
    bool equalWithCase;
};

// Going by the table, accents, full width and kana type are ignored by both collations, while case
// is ignored only by IgnoreCase. A hyphen or a trailing space still makes keys differ.
const KeyPair KeyPairs[] = {
    {u"abc", u"ABC", true, false},          {u"abc", u"abc", true, true},
    {u"résumé", u"resume", true, true},                                       // non-spacing marks
    {u"Résumé", u"resume", true, false},    {u"ａｂｃ", u"abc", true, true},  // width
    {u"カタカナ", u"かたかな", true, true},                                   // kana type
    {u"a-b", u"ab", false, false},                                            // symbols count
    {u"abc", u"abd", false, false},         {u"abc ", u"abc", false, false},
};

TEST_P(CollationsTest, KeyEquality)
{
    for (const KeyPair &pair : KeyPairs) {
        const QString left = QString::fromUtf16(pair.left);
        const QString right = QString::fromUtf16(pair.right);
        EXPECT_EQ(equalKeys(left, right, C::IgnoreCase), pair.equalIgnoringCase)
            << qPrintable(left) << " / " << qPrintable(right);
        EXPECT_EQ(equalKeys(left, right, C::CaseSensitive), pair.equalWithCase)
            << qPrintable(left) << " / " << qPrintable(right);
        // The binary collation must agree with QString's code-unit equality, so only the identical
        // "abc"/"abc" pair is equal.
        EXPECT_EQ(equalKeys(left, right, C::None), left == right) << qPrintable(left);
    }
}

TEST_P(CollationsTest, UniqueIndexFollowsTheCollation)
{
    // Under IgnoreCase, 'ABC' duplicates 'abc' and the second insert is refused; under
    // CaseSensitive, the two keys differ and it is accepted.
    for (const C collation : {C::IgnoreCase, C::CaseSensitive}) {
        // The enum's integer value goes into the table name, so each collation gets its own table
        // in the same database.
        const QString name = QStringLiteral("Keys%1").arg(int(collation));
        // One short-string field Code, with an index on Code whose key part uses the collation
        // under test.
        const TTableDef table{
            name,
            QString(),
            {{QStringLiteral("Code"), QString(), TFieldKind::ShortString, 10, 0, {}, false}},
            {{QStringLiteral("Code"), true, {{QStringLiteral("Code"), collation, false}}}}};
        QString error;
        ASSERT_TRUE(CreateTable(db(), table, error)) << qPrintable(error);
        exec(QStringLiteral("INSERT INTO \"%1\" (\"Code\") VALUES ('abc')").arg(name));
        // A separate query object, so the result of exec can be compared directly with whether the
        // database accepts 'ABC'.
        QSqlQuery duplicate(db().connection());
        EXPECT_EQ(duplicate.exec(
                      QStringLiteral("INSERT INTO \"%1\" (\"Code\") VALUES ('ABC')").arg(name)),
                  collation == C::CaseSensitive);
    }
}

// The text sought is a plain piece of text: no character of it is a wildcard, and without case
// the fold drops case, accents and width alike on both engines.
TEST_P(CollationsTest, ContainsFindsThePieceOfTextAsTyped)
{
    // The field is named t, like the column of the one-row derived table below, so the condition
    // refers to it as to a table column.
    const TFieldDef text{QStringLiteral("t"), QString(), TFieldKind::ShortString, 40, 0, {}, false};
    // The condition's placeholder comes before the row's in the statement.
    const auto contains = [&](const QString &value, const QString &piece, bool ignoreCase) {
        return holds(db().containsCondition(text, ignoreCase), {piece, value},
                     QStringLiteral("FROM (SELECT CAST(? AS text) AS \"t\") AS v"));
    };
    const struct {
        const char16_t *value;
        const char16_t *piece;
        bool ignoringCase;
        bool withCase;
    } cases[] = {
        {u"CRÈME BRÛLÉE", u"brûlée", true, false},
        {u"CRÈME BRÛLÉE", u"BRULEE", true, false},
        {u"crème brûlée", u"brûlée", true, true},
        {u"ＺＥＢＲＡ", u"zeb", true, false},
        {u"İstanbul", u"istan", true, false},
        {u"Salt 50% off", u"50%", true, true},
        {u"Salt 50 off", u"50%", false, false},
        {u"Salt 50 off", u"5_", false, false},
        {u"a_b", u"_", true, true},
        {u"ab", u"_", false, false},
        {u"a\\b", u"\\", true, true},
        {u"ab", u"a%b", false, false},
    };
    for (const auto &c : cases) {
        const QString value = QString::fromUtf16(c.value);
        const QString piece = QString::fromUtf16(c.piece);
        EXPECT_EQ(contains(value, piece, true), c.ignoringCase)
            << qPrintable(value) << " / " << qPrintable(piece);
        EXPECT_EQ(contains(value, piece, false), c.withCase)
            << qPrintable(value) << " / " << qPrintable(piece);
    }
}

QV_INSTANTIATE_ON_BOTH_ENGINES(CollationsTest);

// Random ASCII texts, and texts that differ from them in one place only: in case, by a
// character the rules ignore, by a symbol, or by their length.
std::vector<std::pair<QString, QString>> asciiPairs(int count)
{
    // The fixed seed gives the same pairs on every run, so a mismatch reported in hex can be
    // reproduced.
    QRandomGenerator random(20261213);
    const QString common = QStringLiteral("aAbBzZ09 -_.'\t");
    auto character = [&]() -> QChar {
        // Now and then any ASCII character at all, NUL and the controls included.
        if (random.bounded(4) == 0)
            return QChar(char16_t(random.bounded(128)));
        return common[random.bounded(int(common.size()))];
    };
    auto text = [&](int maxLength) {
        // Empty, not null: a null would compare as SQL's unknown.
        QString result = QStringLiteral("");
        // The length is uniform from 0 to maxLength inclusive, so text(6) gives 0 to 6 characters.
        for (int n = random.bounded(maxLength + 1); n > 0; --n) result.append(character());
        return result;
    };
    std::vector<std::pair<QString, QString>> pairs;
    for (int i = 0; i < count; ++i) {
        const QString left = text(6);
        QString right = left;
        // Five variants, equally likely: a fresh random text, case flipped on about half the
        // characters (those without case stay), one inserted character, one replaced character, or
        // up to two characters chopped from the end.
        switch (random.bounded(5)) {
            case 0:
                right = text(6);
                break;
            case 1:
                for (QChar &c : right) {
                    if (random.bounded(2) == 0)
                        c = c.isUpper() ? c.toLower() : c.toUpper();
                }
                break;
            case 2:
                // The position ranges from 0 to size, so the character may also be appended.
                right.insert(random.bounded(int(right.size()) + 1), character());
                break;
            case 3:
                // An empty text has no place to replace, which leaves the pair equal.
                if (!right.isEmpty())
                    right[random.bounded(int(right.size()))] = character();
                break;
            default:
                // chop(0) leaves the pair identical, which checks that equal texts compare as 0.
                right.chop(random.bounded(3));
        }
        pairs.emplace_back(left, right);
    }
    return pairs;
}

// Most keys are plain ASCII, which the SQLite collations compare without ICU: they must order
// them exactly as ICU does with the same rules.
TEST(CollationsOnSQLite, AsciiTextsCompareAsIcuDoes)
{
    test::EngineTestDatabase sqlite(TEngine::SQLite, QStringLiteral("qv_sqlite"));
    ASSERT_TRUE(sqlite.ready()) << qPrintable(sqlite.error());
    TDatabase &db = sqlite.database();
    QSqlQuery query(db.connection());
    ASSERT_TRUE(query.exec("CREATE TABLE pairs (l text, r text)"));
    // One transaction around the 20000 inserts, so they are committed together rather than one by
    // one.
    ASSERT_TRUE(db.connection().transaction());
    ASSERT_TRUE(query.prepare("INSERT INTO pairs (l, r) VALUES (?, ?)"));
    for (const auto &[left, right] : asciiPairs(20000)) {
        query.addBindValue(left);
        query.addBindValue(right);
        ASSERT_TRUE(query.exec()) << qPrintable(query.lastError().text());
    }
    ASSERT_TRUE(db.connection().commit());

    for (const C collation : {C::CaseSensitive, C::IgnoreCase}) {
        UErrorCode status = U_ZERO_ERROR;
        // en_US at primary strength ignores accents and case. With the case level on, case is
        // compared as a separate level, which is the rule CaseSensitive is held to; with it off,
        // the rule is IgnoreCase's.
        UCollator *icu = ucol_open("en_US", &status);
        ucol_setAttribute(icu, UCOL_STRENGTH, UCOL_PRIMARY, &status);
        ucol_setAttribute(icu, UCOL_CASE_LEVEL, collation == C::CaseSensitive ? UCOL_ON : UCOL_OFF,
                          &status);
        // status collects any error from the three ICU calls, since an ICU call does nothing once
        // status holds a failure.
        ASSERT_TRUE(U_SUCCESS(status));
        // The collated comparisons give -1, 1 or 0, the same values as UCOL_LESS, UCOL_GREATER and
        // UCOL_EQUAL, so the two can be compared as ints.
        ASSERT_TRUE(query.exec(QStringLiteral("SELECT l, r, CASE WHEN l < r COLLATE %1 THEN -1 "
                                              "WHEN l > r COLLATE %1 THEN 1 ELSE 0 END FROM pairs")
                                   .arg(db.collationName(collation))))
            << qPrintable(query.lastError().text());
        int compared = 0;
        int mismatches = 0;
        while (query.next()) {
            // The explicit lengths let NUL characters from the generator be compared rather than
            // end the string.
            const QByteArray left = query.value(0).toString().toUtf8();
            const QByteArray right = query.value(1).toString().toUtf8();
            const UCollationResult expected =
                ucol_strcollUTF8(icu, left.constData(), int32_t(left.size()), right.constData(),
                                 int32_t(right.size()), &status);
            ++compared;
            // Every mismatch is counted but only the first five are reported, in hex because the
            // texts may hold control characters.
            if (query.value(2).toInt() != int(expected) && ++mismatches <= 5)
                ADD_FAILURE() << "collation " << int(collation) << ": \""
                              << left.toHex().constData() << "\" against \""
                              << right.toHex().constData() << "\" gives " << query.value(2).toInt()
                              << ", ICU " << int(expected);
        }
        ucol_close(icu);
        // All rows must come back, so a short result cannot pass with zero mismatches.
        EXPECT_EQ(compared, 20000);
        EXPECT_EQ(mismatches, 0);
    }
}

// The strings a shop's lists hold, in an order that differs between binary, case-blind and
// case-aware comparison.
const char16_t *const TrickyStrings[] = {
    u"apple", u"Apple",      u"APPLE", u"äpple", u"Äpple", u"b",    u"B",    u"a b",
    u"a-b",   u"ab",         u"a_b",   u"10",    u"9",     u"",     u" ",    u"Zebra",
    u"zebra", u"ｚｅｂｒａ", u"ä",     u"a",     u"z",     u"Ø",    u"o",    u"œ",
    u"oe",    u"ß",          u"ss",    u"#1",    u"$",     u"かな", u"カナ", u"漢字",
};

// Ties in a non-deterministic collation come back in any order, so the insertion order of equal
// keys is made the second key on both engines.
QStringList sortedOn(TDatabase &database, TTextCollation collation)
{
    const QString table = QStringLiteral("Sorted");
    QSqlQuery query(database.connection());
    // The table is dropped first, so each call per collation starts from an empty table.
    query.exec(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(table));
    EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE \"%1\" (n integer, t text)").arg(table)));
    int n = 0;
    for (const char16_t *text : TrickyStrings) {
        query.prepare(QStringLiteral("INSERT INTO \"%1\" (n, t) VALUES (?, ?)").arg(table));
        query.addBindValue(n++);
        query.addBindValue(QString::fromUtf16(text));
        EXPECT_TRUE(query.exec()) << qPrintable(query.lastError().text());
    }
    // n as the second key settles collation ties, so tied strings keep their list order and both
    // engines give one answer.
    EXPECT_TRUE(query.exec(QStringLiteral("SELECT t FROM \"%1\" ORDER BY t COLLATE %2, n")
                               .arg(table, database.collationName(collation))))
        << qPrintable(query.lastError().text());
    QStringList sorted;
    while (query.next()) sorted.append(query.value(0).toString());
    return sorted;
}

TEST(CollationsAcrossEngines, BothEnginesSortAlike)
{
    if (!test::PostgresTestServer::available())
        GTEST_SKIP() << "No PostgreSQL test server.";
    test::EngineTestDatabase sqlite(TEngine::SQLite, QStringLiteral("qv_sqlite"));
    test::EngineTestDatabase postgres(TEngine::PostgreSQL, QStringLiteral("qv_postgres"));
    ASSERT_TRUE(sqlite.ready()) << qPrintable(sqlite.error());
    ASSERT_TRUE(postgres.ready()) << qPrintable(postgres.error());
    // SQLite's order is taken as the expected one, and PostgreSQL must match it for each
    // collation, the binary one included.
    for (const C collation : {C::None, C::CaseSensitive, C::IgnoreCase}) {
        const QStringList expected = sortedOn(sqlite.database(), collation);
        // All 32 strings must come back from the round trip.
        EXPECT_EQ(expected.size(), qsizetype(std::size(TrickyStrings)));
        EXPECT_EQ(sortedOn(postgres.database(), collation), expected)
            << "collation " << int(collation) << ": " << qPrintable(expected.join(u'|'));
    }
    // Case-blind: the three spellings of "apple" and "äpple" are one key, kept in entry order.
    const QStringList ignoringCase = sortedOn(sqlite.database(), C::IgnoreCase);
    // The five tied entries must follow on from "apple", the first of them in the list.
    const qsizetype first = ignoringCase.indexOf(QStringLiteral("apple"));
    EXPECT_EQ(ignoringCase.mid(first, 5),
              (QStringList{"apple", "Apple", "APPLE", "äpple", "Äpple"}));
}

}  // namespace
}  // namespace qv
