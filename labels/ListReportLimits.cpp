/*
 * Runs the limits dialog of the two list reports and turns its answers into an open query. Through
 * SourceOf, each report kind maps to a table definition, its key column, the columns it may sort
 * by and the caption of its range. The dialog's sort index picks one of those columns, and its
 * start and end texts become bound numbers on the key. ShowListReport shows the dialog and calls
 * OpenListRows only on View or Print. OpenListRows also writes the printed range text back into
 * the dialog before the request reads it.
 */
#include "labels/ListReportLimits.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/db/DataNexus.h"
#include "framework/db/Query.h"
#include "framework/db/Table.h"
#include "labels/LabelTables.h"
#include "labels/TrptLabel.h"

#include <span>

namespace qv {

namespace {

struct TSortColumn {
    const char *column;
    TTextCollation collation;  // that of the table's index on the column
};

// Where a list report reads its rows and the orders it offers, by sort index.
struct TListSource {
    TTableDef (*definition)();
    const char *keyColumn;
    std::span<const TSortColumn> orders;
    const char *rangeCaption;  // translated where it is shown
};

// Each entry's position is the dialog's sort index, whose choices are the table's index names in
// their order, so the two lists must stay in the same order.
constexpr TSortColumn LabelOrders[] = {
    {"LabelNo", TTextCollation::None},
    {"ItemCode", TTextCollation::CaseSensitive},
    {"Description", TTextCollation::IgnoreCase},
};

constexpr TSortColumn FormatOrders[] = {
    {"Name", TTextCollation::None},
    {"Description", TTextCollation::None},
};

const TListSource &SourceOf(TListReportKind kind)
{
    static const TListSource labels{&LabelsTableDef, "LabelNo", LabelOrders, N_("Label Number")};
    static const TListSource formats{&FormatsTableDef, "RecID", FormatOrders, N_("Format Number")};
    // Any kind other than Labels gets the formats source. Both sources are built once, on first
    // use.
    return kind == TListReportKind::Labels ? labels : formats;
}

// A limit typed in the dialog: the whole number, else 0 (empty, letters, out of range).
int ListLimitNumber(const QString &text)
{
    bool whole = false;
    // Leading and trailing blanks are dropped, so " 42 " gives 42. An empty end limit thus binds
    // 0, and the range becomes key <= 0.
    const int number = text.trimmed().toInt(&whole, 10);
    return whole ? number : 0;
}

// "ORDER BY" the chosen column, then the key so that equal values come in one order on either
// engine; empty for a sort index the list does not know.
QString OrderClause(const TDatabase &database, const TTableDef &table,
                    std::span<const TSortColumn> orders, const char *keyColumn, int sortIndex)
{
    if (sortIndex < 0 || size_t(sortIndex) >= orders.size())
        return {};
    const TSortColumn &order = orders[size_t(sortIndex)];
    // The field index is used unchecked, so every column in the order lists must exist in the
    // table definition.
    const TFieldDef &field = table.Fields[size_t(table.fieldIndex(QLatin1String(order.column)))];
    // The column carries its index's collation, so item codes sort case-sensitively and
    // descriptions ignore case, as the indexes do.
    QString clause = QStringLiteral(" ORDER BY ") + database.collatedColumn(field, order.collation);
    // Sorting labels by LabelNo gives only that column. Sorting by Description gives Description,
    // then LabelNo. The formats' key RecID is always appended.
    if (qstrcmp(order.column, keyColumn) != 0)
        clause += QStringLiteral(", ") + database.quoteIdentifier(QLatin1String(keyColumn));
    return clause;
}

std::unique_ptr<TQuery> OpenListRows(TrptLabel &dialog, TDatabase &database, TListReportKind kind)
{
    const TListSource &source = SourceOf(kind);
    const TTableDef table = source.definition();
    const QString key = database.quoteIdentifier(QLatin1String(source.keyColumn));
    auto rows = std::make_unique<TQuery>(database);
    // Both bounds are inclusive, so start 10 and end 20 take keys 10 through 20. An end below the
    // start gives no rows.
    rows->setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 >= :start AND %2 <= :end")
                     .arg(database.quoteIdentifier(table.Name), key) +
                 OrderClause(database, table, source.orders, source.keyColumn, dialog.sortIndex()));
    rows->setParamValue(QStringLiteral("start"), ListLimitNumber(dialog.startText()));
    rows->setParamValue(QStringLiteral("end"), ListLimitNumber(dialog.endText()));
    // The range text uses the texts as typed, not the parsed numbers, so a limit bound as 0 may
    // print as letters.
    dialog.setReportLimits(RangeText(_(source.rangeCaption), dialog.startText(), dialog.endText()));
    // The report prints the rows in order: its first page need not wait for the last row.
    rows->setReadAsNeeded(true);
    rows->open();
    return rows;
}

std::optional<TListReportRequest> ShowListReport(TListReportKind kind)
{
    TDatabase &database = DataNexus->dbApp;
    // The unique_ptr frees the dialog on every way out, whether cancelled, completed or left by an
    // exception from OpenListRows.
    const std::unique_ptr<TrptLabel> dialog(CreateForm<TrptLabel>());
    dialog->setSortOrders(ListReportSortOrders(database, kind));
    dialog->setLimitsCaption(kind == TListReportKind::Labels ? _("Label Limits")
                                                             : _("Report Limits"));
    const int result = dialog->showModal();
    if (result != TrptLabel::ViewResult && result != TrptLabel::PrintResult)
        return std::nullopt;
    TListReportRequest request{
        kind, result == TrptLabel::ViewResult ? TListReportOutput::View : TListReportOutput::Print,
        OpenListRows(*dialog, database, kind), QString()};
    // This is read after the request is built, because OpenListRows sets the dialog's limits while
    // the initializer runs.
    request.rangeText = dialog->reportLimits();
    return request;
}

}  // namespace

QString RangeText(const QString &caption, const QString &fromText, const QString &toText)
{
    return Format(_("%s from: %s - to: %s."), {caption, fromText, toText}) + QStringLiteral("\r\n");
}

QStringList ListReportSortOrders(TDatabase &database, TListReportKind kind)
{
    TTable table(database);
    table.setTableName(SourceOf(kind).definition().Name);
    QStringList names;
    if (!table.exists())
        return names;
    for (const TIndexDef &index : table.definition().Indexes)
        names << (kind == TListReportKind::Labels ? index.Name
                                                  : _(index.Name.toUtf8().constData()));
    return names;
}

std::unique_ptr<TQuery> OpenLabelListRows(TrptLabel &dialog, TDatabase &database)
{
    return OpenListRows(dialog, database, TListReportKind::Labels);
}

std::unique_ptr<TQuery> OpenFormatListRows(TrptLabel &dialog, TDatabase &database)
{
    return OpenListRows(dialog, database, TListReportKind::Formats);
}

std::optional<TListReportRequest> ShowLabelListReport()
{
    return ShowListReport(TListReportKind::Labels);
}

std::optional<TListReportRequest> ShowFormatListReport()
{
    return ShowListReport(TListReportKind::Formats);
}

}  // namespace qv
