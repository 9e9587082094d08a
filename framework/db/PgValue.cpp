/*
 * Links the Qt connection to libpq and converts COPY's text values into Qt types. PostgreSQLHandle
 * takes the PGconn out of the driver's handle variant. PgTextValue chooses a conversion by the
 * column's type number, such as the numbers TPgCopyReader::columnTypes gives.
 */
#include "framework/db/PgValue.h"

#include "framework/db/Database.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDriver>

namespace qv {

PGconn *PostgreSQLHandle(const TDatabase &database)
{
    // Qt names the handle's type after libpq's struct, whatever the driver declared.
    const QVariant handle = database.connection().driver()->handle();
    const char *type = handle.typeName();
    // Any other type name gives null rather than a cast to the wrong type.
    if (!type || (qstrcmp(type, "PGconn*") != 0 && qstrcmp(type, "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn *const *>(handle.constData());
}

QVariant PgTextValue(const char *text, int length, Oid type)
{
    const QByteArray bytes = QByteArray::fromRawData(text, length);
    switch (type) {
        case BoolType:
            // Booleans arrive as "t" or "f".
            return length > 0 && text[0] == 't';
        case Int2Type:
        case Int4Type:
            // Text that toInt cannot read gives 0.
            return bytes.toInt();
        case Int8Type:
        case OidType:
            return bytes.toLongLong();
        case Float4Type:
        case Float8Type:
            return bytes.toDouble();
        case DateType:
            return QDate::fromString(QString::fromLatin1(bytes), Qt::ISODate);
        case TimeType:
            return QTime::fromString(QString::fromLatin1(bytes), Qt::ISODateWithMs);
        case TimestampType:
        case TimestampTzType: {
            // The session's date style is ISO: "2024-01-31 12:00:00.5".
            QString stamp = QString::fromLatin1(bytes);
            // The space between date and time becomes the 'T' that Qt's ISO parsing expects.
            stamp.replace(u' ', u'T');
            return QDateTime::fromString(stamp, Qt::ISODateWithMs);
        }
        case ByteaType: {
            size_t size = 0;
            // PQunescapeBytea decodes the bytea text into a new buffer, which is copied into the
            // QByteArray and then freed.
            unsigned char *raw =
                PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
            const QByteArray data(reinterpret_cast<const char *>(raw), qsizetype(size));
            PQfreemem(raw);
            return data;
        }
        default:
            // Texts, and amounts as their exact decimal text.
            return QString::fromUtf8(bytes);
    }
}

}  // namespace qv
