#include "framework/db/SqlCondition.h"

#include <QSqlDriver>
#include <QSqlField>

namespace qv {

TSqlCondition &TSqlCondition::operator&=(const TSqlCondition &other)
{
    if (other.isEmpty())
        return *this;
    Sql = isEmpty() ? other.Sql : Sql + QStringLiteral(" AND ") + other.Sql;
    Values += other.Values;
    return *this;
}

QString WithLiterals(const QString &sql, const QVariantList &values, const QSqlDriver &driver)
{
    QString result;
    result.reserve(sql.size() + 16 * values.size());
    QChar quote;
    qsizetype next = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?' && next < values.size()) {
            QSqlField field(QString(), values[next].metaType());
            field.setValue(values[next++]);
            result += driver.formatValue(field);
            continue;
        }
        result += c;
    }
    return result;
}

}  // namespace qv
