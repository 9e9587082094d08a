#include "framework/db/Collations.h"

#include "framework/core/Translation.h"
#include "framework/db/SQLiteHandle.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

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

// Registered for UTF-8, the encoding SQLite keeps, so that no text is converted to compare it.
int compareUtf8(void *collator, int leftBytes, const void *left, int rightBytes, const void *right)
{
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(static_cast<const UCollator *>(collator), static_cast<const char *>(left),
                         leftBytes, static_cast<const char *>(right), rightBytes, &status);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

void closeCollator(void *collator)
{
    ucol_close(static_cast<UCollator *>(collator));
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
        UCollator *collator = openCollator(collation, error);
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
