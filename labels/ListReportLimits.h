#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "framework/db/Query.h"

namespace qv {

class TDatabase;
class TrptLabel;

// The two list reports: the label items of QVLabels and the label formats of QVFormats.
enum class TListReportKind { Labels, Formats };
enum class TListReportOutput { View, Print };

// What a list report needs once the user has chosen its limits: the rows, open on the first, in
// the chosen range and order, and the range as the report prints it.
struct TListReportRequest {
    TListReportKind kind;
    TListReportOutput output;
    std::unique_ptr<TQuery> rows;
    QString rangeText;
};

// "<caption> from: <from> - to: <to>." and a line break (CR LF), the texts as given.
QString RangeText(const QString &caption, const QString &fromText, const QString &toText);

// The sort choices of the report's table: the names of its indexes in their order, the label
// items' as stored, the formats' translated. Empty when the table is not there.
QStringList ListReportSortOrders(TDatabase &database, TListReportKind kind);

// Opens the rows the dialog asks for on the database and sets its ReportLimits. The limits travel
// as bound values and the order comes from a fixed list by the sort index (an index the list
// does not know sorts nothing), so concurrent sessions share nothing. Throws the database's
// failure when the engine refuses the statement.
std::unique_ptr<TQuery> OpenLabelListRows(TrptLabel &dialog, TDatabase &database);
std::unique_ptr<TQuery> OpenFormatListRows(TrptLabel &dialog, TDatabase &database);

// The ribbon's list-report commands: the dialog, shown modally over the application database.
// Cancelled or closed, it runs no statement and gives nothing. A database failure leaves with
// the dialog freed.
std::optional<TListReportRequest> ShowLabelListReport();
std::optional<TListReportRequest> ShowFormatListReport();

}  // namespace qv
