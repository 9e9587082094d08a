/*
 * Writes the rows of a table view to a file as tab-separated text, an HTML table, an .xls workbook
 * or an .xlsx workbook. ExportGrid takes the view's shown columns in their on-screen order and
 * passes the work to WriteFileAtomically. For text and HTML it hands over bytes built in memory;
 * for a workbook it hands over a writer that fills a temporary path. Both workbook writers share
 * WriteSheet, which walks the caption row and then each record, and SheetValue, which decides
 * whether a cell holds a number, a flag, a day count or text. GridExportFile gives each format's
 * dialog filter and file names.
 */
#include "framework/widgets/grid/GridExport.h"

#include "framework/core/AtomicFile.h"
#include "framework/core/Translation.h"
#include "framework/db/FieldValue.h"
#include "framework/fileformats/XlsWorkbook.h"

#include <xlsxwriter.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace qv {

namespace {

// This walks visual positions so the columns come out in the order the user arranged them, but it
// returns logical indexes, which is how the model is addressed. If logical column 2 was dragged to
// the front, the result starts with 2. Hidden columns are left out.
std::vector<int> ShownColumns(const QTableView &view)
{
    const QHeaderView &header = *view.horizontalHeader();
    std::vector<int> columns;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            columns.push_back(logical);
    }
    return columns;
}

QString TextCell(const QString &value)
{
    QString text = value;
    // A tab or line break inside a value would split it into extra columns or rows of the text
    // file, so these become spaces and carriage returns are dropped. For example, "a\tb\r\nc"
    // becomes "a b c".
    return text.replace(u'\t', u' ').replace(u'\n', u' ').remove(u'\r');
}

void WriteRow(QTextStream &out, TGridExportFormat format, const QStringList &cells, bool heading)
{
    if (format == TGridExportFormat::Text) {
        QStringList texts;
        for (const QString &cell : cells) texts.append(TextCell(cell));
        out << texts.join(u'\t') << '\n';
        return;
    }
    // The caption row uses th cells. Every value is HTML-escaped, so markup in the data shows as
    // text.
    const char *tag = heading ? "th" : "td";
    out << "<tr>";
    for (const QString &cell : cells)
        out << '<' << tag << '>' << cell.toHtmlEscaped() << "</" << tag << '>';
    out << "</tr>\n";
}

// A value as a workbook day count, whose fraction is the time of day, plus the cell format that
// shows it.
struct TSheetDate {
    double Days;
    TDateCellFormat Format;
};

// Workbooks count days from 30 December 1899 but take 1900 for a leap year, so their count is
// right only from March 1900 on; earlier dates stay text.
std::optional<TSheetDate> SheetDate(const QVariant &value)
{
    constexpr double MillisecondsPerDay = 24 * 60 * 60 * 1000;
    const QDate dayZero(1899, 12, 30);
    const QDate firstRightDay(1900, 3, 1);
    // For example, 1 March 1900 at 12:00 gives 61 days from day zero plus 0.5, so 61.5.
    const auto days = [&](const QDate &date, const QTime &time) {
        return double(dayZero.daysTo(date)) + time.msecsSinceStartOfDay() / MillisecondsPerDay;
    };
    switch (value.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime moment = value.toDateTime();
            if (moment.isValid() && moment.date() >= firstRightDay)
                return TSheetDate{days(moment.date(), moment.time()), TDateCellFormat::DateTime};
            break;
        }
        case QMetaType::QDate: {
            const QDate date = value.toDate();
            if (date.isValid() && date >= firstRightDay)
                return TSheetDate{days(date, QTime(0, 0)), TDateCellFormat::Date};
            break;
        }
        // A bare time has no date to check; it becomes a fraction of one day, so 06:00 gives 0.25.
        case QMetaType::QTime: {
            const QTime time = value.toTime();
            if (time.isValid())
                return TSheetDate{time.msecsSinceStartOfDay() / MillisecondsPerDay,
                                  TDateCellFormat::Time};
            break;
        }
        default:
            break;
    }
    return std::nullopt;
}

// What a workbook cell holds: both workbook formats take the same decision.
using TSheetValue = std::variant<double, bool, QString, TSheetDate>;

TSheetValue SheetValue(const QVariant &value)
{
    // Numbers are checked before dates, and any value that is not a number, flag or usable date is
    // written as its text.
    if (IsIntegerValue(value) || value.typeId() == QMetaType::Double)
        return value.toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (const std::optional<TSheetDate> date = SheetDate(value))
        return *date;
    return value.toString();
}

using TWriteSheetCell = std::function<bool(int row, int column, const TSheetValue &value)>;

// Hands every cell of the sheet to write, row by row from the column captions on; stops at the
// first cell that write refuses.
bool WriteSheet(const QAbstractItemModel &model, const std::vector<int> &columns,
                const TWriteSheetCell &write)
{
    const int rows = model.rowCount();
    // Row 0 holds the captions, so model row r lands on sheet row r + 1; with 3 records, 4 rows
    // are written. Cells take the edit role, which gives the raw value rather than the shown text.
    for (int row = 0; row <= rows; ++row) {
        for (int column = 0; column < int(columns.size()); ++column) {
            const int field = columns[size_t(column)];
            const QVariant value = row == 0 ? model.headerData(field, Qt::Horizontal)
                                            : model.index(row - 1, field).data(Qt::EditRole);
            if (!write(row, column, SheetValue(value)))
                return false;
        }
    }
    return true;
}

// The cell formats of the dates, in the order of DateCellFormats.
using TXlsxDateFormats = std::array<lxw_format *, std::size(DateCellFormats)>;

// A date is written as a number carrying its date format, so the workbook shows a date and can
// still compute with it. The error is set only when a write fails.
bool WriteXlsxCell(lxw_worksheet *sheet, const TXlsxDateFormats &dateFormats, int row, int column,
                   const TSheetValue &value, QString &error)
{
    const auto sheetRow = lxw_row_t(row);
    const auto sheetColumn = lxw_col_t(column);
    lxw_error result;
    if (const double *number = std::get_if<double>(&value))
        result = worksheet_write_number(sheet, sheetRow, sheetColumn, *number, nullptr);
    else if (const bool *flag = std::get_if<bool>(&value))
        result = worksheet_write_boolean(sheet, sheetRow, sheetColumn, *flag, nullptr);
    else if (const TSheetDate *date = std::get_if<TSheetDate>(&value))
        result = worksheet_write_number(sheet, sheetRow, sheetColumn, date->Days,
                                        dateFormats[size_t(date->Format)]);
    else
        result = worksheet_write_string(sheet, sheetRow, sheetColumn,
                                        std::get<QString>(value).toUtf8().constData(), nullptr);
    if (result != LXW_NO_ERROR)
        error = QString::fromUtf8(lxw_strerror(result));
    return result == LXW_NO_ERROR;
}

bool WriteXlsx(const QAbstractItemModel &model, const std::vector<int> &columns,
               const QString &path, QString &error)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
    TXlsxDateFormats dateFormats{};
    for (const TDateCellFormat format : DateCellFormats) {
        lxw_format *&cellFormat = dateFormats[size_t(format)];
        cellFormat = book ? workbook_add_format(book) : nullptr;
        if (cellFormat)
            format_set_num_format(cellFormat, DateCellFormatCode(format));
    }
    if (!sheet || std::count(dateFormats.begin(), dateFormats.end(), nullptr) > 0) {
        workbook_close(book);
        error = _("The workbook cannot be made.");
        return false;
    }
    const bool filled = WriteSheet(model, columns, [&](int row, int column, const auto &value) {
        return WriteXlsxCell(sheet, dateFormats, row, column, value, error);
    });
    // Closing the book writes the file and frees it, so it runs even when filling failed. A
    // filling error is kept rather than replaced by the close result.
    const lxw_error result = workbook_close(book);
    if (filled && result != LXW_NO_ERROR)
        error = QString::fromUtf8(lxw_strerror(result));
    return filled && result == LXW_NO_ERROR;
}

bool WriteXls(const QAbstractItemModel &model, const std::vector<int> &columns, const QString &path,
              QString &error)
{
    // The column captions take the sheet's first row.
    if (model.rowCount() >= TXlsWorkbook::MaxRows ||
        int(columns.size()) > TXlsWorkbook::MaxColumns) {
        // The limit check uses >= because the caption row takes one sheet row, so the message
        // offers one record fewer than the row limit.
        error = _("An .xls sheet holds at most %1 records of %2 columns; the grid has "
                  "%3 records of %4 columns.")
                    .arg(TXlsWorkbook::MaxRows - 1)
                    .arg(TXlsWorkbook::MaxColumns)
                    .arg(model.rowCount())
                    .arg(columns.size());
        return false;
    }
    TXlsWorkbook book;
    const bool filled = WriteSheet(model, columns, [&](int row, int column, const auto &value) {
        if (const double *number = std::get_if<double>(&value))
            book.writeNumber(row, column, *number);
        else if (const bool *flag = std::get_if<bool>(&value))
            book.writeBoolean(row, column, *flag);
        else if (const TSheetDate *date = std::get_if<TSheetDate>(&value))
            book.writeDate(row, column, date->Days, date->Format);
        else if (!book.writeText(row, column, std::get<QString>(value))) {
            error = _("A text of more than %1 characters does not fit in an .xls cell.")
                        .arg(TXlsWorkbook::MaxTextLength);
            return false;
        }
        return true;
    });
    return filled && book.save(path, error);
}

// Text and HTML: the whole file is made in memory and then written in one go.
QByteArray TextExport(const QAbstractItemModel &model, const std::vector<int> &columns,
                      TGridExportFormat format)
{
    // The Qt 6 text stream writes UTF-8, which matches the charset the HTML declares.
    QByteArray bytes;
    QTextStream out(&bytes);
    if (format == TGridExportFormat::Html)
        out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n<table>\n";
    QStringList cells;
    for (int column : columns) cells.append(model.headerData(column, Qt::Horizontal).toString());
    WriteRow(out, format, cells, true);
    const int rows = model.rowCount();
    for (int row = 0; row < rows; ++row) {
        cells.clear();
        // The default display role is used here, so text and HTML carry what the grid shows,
        // unlike the workbooks' raw values.
        for (int column : columns) cells.append(model.index(row, column).data().toString());
        WriteRow(out, format, cells, false);
    }
    if (format == TGridExportFormat::Html)
        out << "</table>\n</body></html>\n";
    out.flush();
    return bytes;
}

}  // namespace

TGridExportFile GridExportFile(TGridExportFormat format)
{
    if (format == TGridExportFormat::Text)
        return {_("Text File") + QStringLiteral(" (*.txt)"), QStringLiteral("txt"),
                QStringLiteral("Grid.txt"), QStringLiteral("txt")};
    if (format == TGridExportFormat::Html)
        return {_("html File") + QStringLiteral(" (*.htm)"), QStringLiteral("htm"),
                QStringLiteral("Grid.htm"), QStringLiteral("html")};
    if (format == TGridExportFormat::Xls)
        return {_("Excel File") + QStringLiteral(" (*.xls)"), QStringLiteral("xls"),
                QStringLiteral("Grid.xls"), QStringLiteral("xls")};
    // Any format other than the three above gets the .xlsx names.
    return {_("Excel File") + QStringLiteral(" (*.xlsx)"), QStringLiteral("xlsx"),
            QStringLiteral("Grid.xlsx"), QStringLiteral("xlsx")};
}

// Only the part after the last dot of the file name is replaced. For example, "grid.htm" with
// "html" becomes "grid.html", and "report.v2" becomes "report.xlsx" for xlsx. A name without a dot
// just gains the suffix.
QString TGridExportFile::writtenPath(const QString &chosen) const
{
    const QFileInfo file(chosen);
    const QString base =
        file.suffix().isEmpty() ? chosen : chosen.left(chosen.size() - file.suffix().size() - 1);
    return base + u'.' + WrittenSuffix;
}

bool ExportGrid(const QTableView &view, TGridExportFormat format, const QString &path,
                QString &error)
{
    const QAbstractItemModel *model = view.model();
    const std::vector<int> columns = ShownColumns(view);
    if (!model) {
        error = _("The grid shows no data.");
        return false;
    }
    // The workbook writer fills the temporary path it is given and reports any failure through
    // reason.
    const auto writeWorkbook = [&](auto write) {
        return WriteFileAtomically(
            path,
            [&](const QString &temporaryPath, QString &reason) {
                return write(*model, columns, temporaryPath, reason);
            },
            error);
    };
    if (format == TGridExportFormat::Xlsx)
        return writeWorkbook(WriteXlsx);
    if (format == TGridExportFormat::Xls)
        return writeWorkbook(WriteXls);
    return WriteFileAtomically(path, TextExport(*model, columns, format), error);
}

}  // namespace qv
