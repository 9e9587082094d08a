#include "framework/db/Collations.h"

#include "framework/core/Translation.h"
#include "framework/db/SQLiteHandle.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace qv {

namespace {

constexpr TTextCollation TextCollations[] = {TTextCollation::CaseSensitive,
                                             TTextCollation::IgnoreCase};

// Primary strength drops accents, width and kana type; the case level brings case back alone.
bool usesCaseLevel(TTextCollation collation)
{
    return collation == TTextCollation::CaseSensitive;
}

// The same rules written as an ICU locale for PostgreSQL.
QString icuLocale(TTextCollation collation)
{
    return usesCaseLevel(collation) ? QStringLiteral("en-US-u-ks-level1-kc-true")
                                    : QStringLiteral("en-US-u-ks-level1");
}

UCollator *openCollator(TTextCollation collation, QString &error)
{
    UErrorCode status = U_ZERO_ERROR;
    UCollator *collator = ucol_open("en_US", &status);
    ucol_setAttribute(collator, UCOL_STRENGTH, UCOL_PRIMARY, &status);
    ucol_setAttribute(collator, UCOL_CASE_LEVEL, usesCaseLevel(collation) ? UCOL_ON : UCOL_OFF,
                      &status);
    if (U_FAILURE(status)) {
        ucol_close(collator);
        error = _("ICU collator: %1").arg(QString::fromLatin1(u_errorName(status)));
        return nullptr;
    }
    return collator;
}

// What the rules make of each ASCII character on its own: its rank among the primary weights
// (0 for a character the rules ignore) and whether it counts as upper case. No ASCII character
// forms a contraction or an expansion under these rules, so two ASCII texts compare as the
// sequences of their characters' weights do: first by rank, then, with the case level, by the
// case of the first character where they differ in case.
struct AsciiWeights {
    std::array<quint8, 128> Rank{};
    std::array<bool, 128> Upper{};
    bool CaseLevel = false;
};

// Keys are compared millions of times while an index is built; most are ASCII, which these
// weights compare without ICU.
struct TextCollator {
    UCollator *Icu = nullptr;
    std::optional<AsciiWeights> Ascii;
};

int icuCompare(const UCollator *collator, const char *left, int leftBytes, const char *right,
               int rightBytes)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(collator, left, leftBytes, right, rightBytes, &status);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

bool isAscii(const unsigned char *text, int bytes)
{
    constexpr quint64 HighBits = 0x8080808080808080ULL;
    int i = 0;
    for (; i + 8 <= bytes; i += 8) {
        quint64 word;
        std::memcpy(&word, text + i, sizeof word);
        if (word & HighBits)
            return false;
    }
    for (; i < bytes; ++i) {
        if (text[i] >= 0x80)
            return false;
    }
    return true;
}

// The number of leading bytes the texts share.
int commonPrefix(const unsigned char *left, const unsigned char *right, int bytes)
{
    int i = 0;
    for (; i + 8 <= bytes; i += 8) {
        quint64 leftWord;
        quint64 rightWord;
        std::memcpy(&leftWord, left + i, sizeof leftWord);
        std::memcpy(&rightWord, right + i, sizeof rightWord);
        if (leftWord != rightWord)
            break;
    }
    while (i < bytes && left[i] == right[i]) ++i;
    return i;
}

// Both texts are ASCII.
int asciiCompare(const AsciiWeights &weights, const unsigned char *left, int leftBytes,
                 const unsigned char *right, int rightBytes)
{
    int caseOrder = 0;
    int l = 0;
    int r = 0;
    for (;;) {
        while (l < leftBytes && weights.Rank[left[l]] == 0) ++l;
        while (r < rightBytes && weights.Rank[right[r]] == 0) ++r;
        if (l == leftBytes || r == rightBytes)
            return l < leftBytes ? 1 : r < rightBytes ? -1 : caseOrder;
        const int leftRank = weights.Rank[left[l]];
        const int rightRank = weights.Rank[right[r]];
        if (leftRank != rightRank)
            return leftRank < rightRank ? -1 : 1;
        if (caseOrder == 0 && weights.CaseLevel)
            caseOrder = int(weights.Upper[left[l]]) - int(weights.Upper[right[r]]);
        ++l;
        ++r;
    }
}

// The weights of the collator, read from ICU itself; none when a pair of single characters
// compares otherwise than ICU compares it.
std::optional<AsciiWeights> asciiWeightsOf(const UCollator *collator, const UCollator *primary,
                                           bool caseLevel)
{
    std::array<char, 128> characters{};
    for (int c = 0; c < 128; ++c) characters[size_t(c)] = char(c);
    std::array<int, 128> order{};
    for (int c = 0; c < 128; ++c) order[size_t(c)] = c;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return icuCompare(primary, &characters[size_t(a)], 1, &characters[size_t(b)], 1) < 0;
    });
    AsciiWeights weights;
    weights.CaseLevel = caseLevel;
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const char *character = &characters[size_t(order[i])];
        const bool ignored = icuCompare(primary, character, 1, "", 0) == 0;
        if (!ignored && (rank == 0 || icuCompare(primary, &characters[size_t(order[i - 1])], 1,
                                                 character, 1) != 0))
            ++rank;
        weights.Rank[size_t(order[i])] = ignored ? 0 : quint8(rank);
        weights.Upper[size_t(order[i])] = order[i] >= 'A' && order[i] <= 'Z';
    }
    for (int a = 0; a < 128; ++a) {
        for (int b = 0; b < 128; ++b) {
            const auto *left = reinterpret_cast<const unsigned char *>(&characters[size_t(a)]);
            const auto *right = reinterpret_cast<const unsigned char *>(&characters[size_t(b)]);
            if (asciiCompare(weights, left, 1, right, 1) !=
                icuCompare(collator, &characters[size_t(a)], 1, &characters[size_t(b)], 1))
                return std::nullopt;
        }
    }
    return weights;
}

std::optional<AsciiWeights> readAsciiWeights(TTextCollation collation)
{
    QString error;
    UCollator *collator = openCollator(collation, error);
    UCollator *primary = openCollator(TTextCollation::IgnoreCase, error);
    std::optional<AsciiWeights> weights;
    if (collator && primary)
        weights = asciiWeightsOf(collator, primary, usesCaseLevel(collation));
    ucol_close(collator);
    ucol_close(primary);
    return weights;
}

// Read once: the rules stay the same while the program runs.
const std::optional<AsciiWeights> &asciiWeights(TTextCollation collation)
{
    static const std::optional<AsciiWeights> caseSensitive =
        readAsciiWeights(TTextCollation::CaseSensitive);
    static const std::optional<AsciiWeights> ignoringCase =
        readAsciiWeights(TTextCollation::IgnoreCase);
    return collation == TTextCollation::CaseSensitive ? caseSensitive : ignoringCase;
}

TextCollator *openTextCollator(TTextCollation collation, QString &error)
{
    UCollator *icu = openCollator(collation, error);
    return icu ? new TextCollator{icu, asciiWeights(collation)} : nullptr;
}

// Registered for UTF-8, the encoding SQLite keeps, so that no text is converted to compare it.
int compareUtf8(void *context, int leftBytes, const void *left, int rightBytes, const void *right)
{
    const auto *collator = static_cast<const TextCollator *>(context);
    const auto *leftText = static_cast<const unsigned char *>(left);
    const auto *rightText = static_cast<const unsigned char *>(right);
    if (collator->Ascii && isAscii(leftText, leftBytes) && isAscii(rightText, rightBytes)) {
        // Keys of a list often share a long start, which weighs the same on both sides.
        const int shared = commonPrefix(leftText, rightText, std::min(leftBytes, rightBytes));
        return asciiCompare(*collator->Ascii, leftText + shared, leftBytes - shared,
                            rightText + shared, rightBytes - shared);
    }
    return icuCompare(collator->Icu, static_cast<const char *>(left), leftBytes,
                      static_cast<const char *>(right), rightBytes);
}

void closeCollator(void *context)
{
    auto *collator = static_cast<TextCollator *>(context);
    ucol_close(collator->Icu);
    delete collator;
}

// PostgreSQL's codes for an object created meanwhile by another connection: duplicate_object,
// and unique_violation of the catalog when both passed the existence check together.
bool AlreadyExists(const QSqlError &error)
{
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("42710") || code == QLatin1String("23505");
}

// A null stays null, so that it contains nothing.
void foldSqlText(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray folded =
        FoldedText(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(arguments[0])),
                              sqlite3_value_bytes(arguments[0])))
            .toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

QString lowerCase(const QString &text)
{
    // Lower case can lengthen a text (İ becomes i and a combining dot).
    QString lower(text.size() + 16, Qt::Uninitialized);
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length =
            u_strToLower(reinterpret_cast<UChar *>(lower.data()), int32_t(lower.size()),
                         reinterpret_cast<const UChar *>(text.constData()), int32_t(text.size()),
                         "en_US", &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            lower.resize(length);
            continue;
        }
        if (U_FAILURE(status))
            return text.toLower();
        lower.resize(length);
        return lower;
    }
    return text.toLower();
}

}  // namespace

QString TextCollationName(TTextCollation collation)
{
    switch (collation) {
        case TTextCollation::CaseSensitive:
            return QStringLiteral("qv_case_sensitive");
        case TTextCollation::IgnoreCase:
            return QStringLiteral("qv_ignore_case");
        case TTextCollation::None:
            break;
    }
    return {};
}

QString FoldedText(const QString &text)
{
    QString folded = lowerCase(text.normalized(QString::NormalizationForm_KD));
    folded.removeIf([](QChar c) { return c.unicode() >= 0x0300 && c.unicode() <= 0x036F; });
    return folded;
}

bool RegisterSQLiteCollations(const QSqlDatabase &connection, QString &error)
{
    sqlite3 *handle = SQLiteHandle(connection);
    if (!handle) {
        error = _("The SQLite connection gives no handle.");
        return false;
    }
    for (TTextCollation collation : TextCollations) {
        TextCollator *collator = openTextCollator(collation, error);
        if (!collator)
            return false;
        // SQLite calls closeCollator itself, also when the registration fails.
        const int rc =
            sqlite3_create_collation_v2(handle, TextCollationName(collation).toUtf8().constData(),
                                        SQLITE_UTF8, collator, compareUtf8, closeCollator);
        if (rc != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(handle));
            return false;
        }
    }
    if (sqlite3_create_function_v2(handle, TextFoldFunction, 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
                                   foldSqlText, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    return true;
}

bool CreatePostgreSQLCollations(const QSqlDatabase &connection, QString &error)
{
    for (TTextCollation collation : TextCollations) {
        const QString name = TextCollationName(collation);
        // Asking first spares a user without CREATE rights on the schema a needless failure.
        QSqlQuery exists(connection);
        exists.prepare(QStringLiteral("SELECT 1 FROM pg_collation WHERE collname = ?"));
        exists.addBindValue(name);
        if (!exists.exec()) {
            error = exists.lastError().text();
            return false;
        }
        if (exists.next())
            continue;
        QSqlQuery create(connection);
        const QString sql =
            QStringLiteral(
                "CREATE COLLATION IF NOT EXISTS \"%1\" (provider = icu, locale = '%2', "
                "deterministic = false)")
                .arg(name, icuLocale(collation));
        // Another workstation preparing the same new database may create it between the
        // question and the creation, which IF NOT EXISTS does not cover: what exists is what was
        // wanted.
        if (!create.exec(sql) && !AlreadyExists(create.lastError())) {
            error = create.lastError().text();
            return false;
        }
    }
    return true;
}

}  // namespace qv
