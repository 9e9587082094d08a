/*
 * Fills the labels table with benchmark items, unless it already holds at least the requested
 * number of rows. Two formats are appended through the table layer, then the items are inserted
 * with one prepared statement inside a single transaction.
 */
#pragma once

#include "framework/db/Database.h"
#include "framework/db/Table.h"
#include "labels/LabelTables.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <utility>

namespace qv::bench {

// Two formats and the items, once per data folder.
inline void FillLabelItems(TDatabase &database, int items)
{
    QSqlDatabase connection = database.connection();
    QSqlQuery count(connection);
    const QString labels = database.quoteIdentifier(QLatin1String(LabelsTableName));
    count.exec(QStringLiteral("SELECT COUNT(*) FROM ") + labels);
    // A failed count query leaves next() false, so the fill goes ahead.
    if (count.next() && count.value(0).toInt() >= items)
        return;
    auto formats = NewTable(database, QLatin1String(FormatsTableName), QString(), true);
    // Shelf is 58 wide and Small 40. Both are 40 high.
    for (const auto &[name, width] : {std::pair{"Shelf", 58}, {"Small", 40}}) {
        formats->append();
        formats->fieldByName(QStringLiteral("Name")).setAsString(QLatin1String(name));
        for (const char *field : {"PaperWidth", "Width"})
            formats->fieldByName(QLatin1String(field)).setAsInteger(width);
        for (const char *field : {"PaperHeight", "Height"})
            formats->fieldByName(QLatin1String(field)).setAsInteger(40);
        formats->fieldByName(QStringLiteral("PaperType")).setAsInteger(256);
        for (int slot = 1; slot <= 3; ++slot) {
            const QString n = QString::number(slot);
            formats->fieldByName("PrintField" + n).setAsBoolean(true);
            formats->fieldByName("Field" + n)
                .setAsString(slot == 1 ? QStringLiteral("Description") : "Field" + n);
            formats->fieldByName("Field" + n + "X").setAsInteger(2);
            // The three field slots stack 10 apart: Y is 2, 12 and 22. Each is width - 4 wide, so
            // 54 on Shelf.
            formats->fieldByName("Field" + n + "Y").setAsInteger(2 + 10 * (slot - 1));
            formats->fieldByName("Field" + n + "W").setAsInteger(width - 4);
            formats->fieldByName("Field" + n + "Size").setAsInteger(10);
        }
        formats->post();
    }
    // One transaction around every insert, so the rows are committed once rather than per row.
    connection.transaction();
    QSqlQuery insert(connection);
    insert.prepare(QStringLiteral("INSERT INTO %1 (%2, %3, %4, %5) VALUES (?, ?, ?, ?)")
                       .arg(labels, database.quoteIdentifier(QStringLiteral("ItemCode")),
                            database.quoteIdentifier(QStringLiteral("Description")),
                            database.quoteIdentifier(QStringLiteral("Field1")),
                            database.quoteIdentifier(QStringLiteral("Field2"))));
    for (int i = 0; i < items; ++i) {
        // The code is zero-padded to seven digits: i = 543210 gives "IC0543210".
        insert.addBindValue(QStringLiteral("IC%1").arg(i, 7, 10, QLatin1Char('0')));
        insert.addBindValue(QStringLiteral("Item number %1").arg(i));
        // Field1 cycles through 40 aisles and Field2 through 100 prices: i = 143 gives "Aisle 23"
        // and "43.99".
        insert.addBindValue(QStringLiteral("Aisle %1").arg(i % 40));
        insert.addBindValue(QStringLiteral("%1.99").arg(i % 100));
        insert.exec();
    }
    connection.commit();
}

}  // namespace qv::bench
