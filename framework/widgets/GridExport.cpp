#include "framework/widgets/GridExport.h"

#include "framework/db/FieldValue.h"
#include "framework/widgets/XlsWorkbook.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryFile>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <variant>
#include <vector>

namespace qv {

namespace {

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
    const char *tag = heading ? "th" : "td";
    out << "<tr>";
    for (const QString &cell : cells)
        out << '<' << tag << '>' << cell.toHtmlEscaped() << "</" << tag << '>';
    out << "</tr>\n";
}

// What a workbook cell holds: both workbook formats take the same decision.
using TSheetValue = std::variant<double, bool, QString>;

TSheetValue SheetValue(const QVariant &value)
{
    if (IsIntegerValue(value) || value.typeId() == QMetaType::Double)
        return value.toDouble();
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.toString();
}

using TWriteSheetCell = std::function<bool(int row, int column, const TSheetValue &value)>;

// Hands every cell of the sheet to write, row by row from the column captions on; stops at the
// first cell that write refuses.
bool WriteSheet(const QAbstractItemModel &model, const std::vector<int> &columns,
                const TWriteSheetCell &write)
{
    const int rows = model.rowCount();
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

bool WriteXlsxCell(lxw_worksheet *sheet, int row, int column, const TSheetValue &value,
                   QString &error)
{
    const auto sheetRow = lxw_row_t(row);
    const auto sheetColumn = lxw_col_t(column);
    lxw_error result;
    if (const double *number = std::get_if<double>(&value))
        result = worksheet_write_number(sheet, sheetRow, sheetColumn, *number, nullptr);
    else if (const bool *flag = std::get_if<bool>(&value))
        result = worksheet_write_boolean(sheet, sheetRow, sheetColumn, *flag, nullptr);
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
    if (!sheet) {
        workbook_close(book);
        error = QStringLiteral("The workbook cannot be made.");
        return false;
    }
    const bool filled = WriteSheet(model, columns, [&](int row, int column, const auto &value) {
        return WriteXlsxCell(sheet, row, column, value, error);
    });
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
        error = QStringLiteral(
                    "An .xls sheet holds at most %1 records of %2 columns; the grid has "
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
        else if (!book.writeText(row, column, std::get<QString>(value))) {
            error =
                QStringLiteral("A text of more than %1 characters does not fit in an .xls cell.")
                    .arg(TXlsWorkbook::MaxTextLength);
            return false;
        }
        return true;
    });
    return filled && book.save(path, error);
}

using TWorkbookWriter = bool (*)(const QAbstractItemModel &model, const std::vector<int> &columns,
                                 const QString &path, QString &error);

// The workbook writers write a file of their own, so they write a temporary one beside the
// target that then takes the target's place.
bool WriteWorkbook(TWorkbookWriter write, const QString &suffix, const QAbstractItemModel &model,
                   const std::vector<int> &columns, const QString &path, QString &error)
{
    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.export-XXXXXX.") +
                        suffix);
    if (!file.open()) {
        error = file.errorString();
        return false;
    }
    file.close();
    if (!write(model, columns, file.fileName(), error))
        return false;
    // rename() replaces the old file in one step, so a failure leaves it as it was.
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0) {
        error = QStringLiteral("%1 cannot be replaced.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

}  // namespace

TGridExportFile GridExportFile(TGridExportFormat format)
{
    if (format == TGridExportFormat::Text)
        return {QStringLiteral("Text File (*.txt)"), QStringLiteral("txt"),
                QStringLiteral("Grid.txt")};
    if (format == TGridExportFormat::Html)
        return {QStringLiteral("html File (*.htm)"), QStringLiteral("htm"),
                QStringLiteral("Grid.htm")};
    if (format == TGridExportFormat::Xls)
        return {QStringLiteral("Excel File (*.xls)"), QStringLiteral("xls"),
                QStringLiteral("Grid.xls")};
    return {QStringLiteral("Excel File (*.xlsx)"), QStringLiteral("xlsx"),
            QStringLiteral("Grid.xlsx")};
}

bool ExportGrid(const QTableView &view, TGridExportFormat format, const QString &path,
                QString &error)
{
    const QAbstractItemModel *model = view.model();
    const std::vector<int> columns = ShownColumns(view);
    if (model && format == TGridExportFormat::Xlsx)
        return WriteWorkbook(WriteXlsx, QStringLiteral("xlsx"), *model, columns, path, error);
    if (model && format == TGridExportFormat::Xls)
        return WriteWorkbook(WriteXls, QStringLiteral("xls"), *model, columns, path, error);
    QSaveFile file(path);
    if (!model || !file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    QTextStream out(&file);
    if (format == TGridExportFormat::Html)
        out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n<table>\n";
    QStringList cells;
    for (int column : columns) cells.append(model->headerData(column, Qt::Horizontal).toString());
    WriteRow(out, format, cells, true);
    const int rows = model->rowCount();
    for (int row = 0; row < rows; ++row) {
        cells.clear();
        for (int column : columns) cells.append(model->index(row, column).data().toString());
        WriteRow(out, format, cells, false);
    }
    if (format == TGridExportFormat::Html)
        out << "</table>\n</body></html>\n";
    out.flush();
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace qv
