#include "framework/widgets/GridExport.h"

#include <xlsxwriter.h>

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <QTableView>
#include <QTemporaryFile>
#include <QTextStream>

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

void WriteCell(lxw_worksheet *sheet, int row, int column, const QVariant &value)
{
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Double:
            worksheet_write_number(sheet, lxw_row_t(row), lxw_col_t(column), value.toDouble(),
                                   nullptr);
            return;
        case QMetaType::Bool:
            worksheet_write_boolean(sheet, lxw_row_t(row), lxw_col_t(column), value.toBool(),
                                    nullptr);
            return;
        default:
            break;
    }
    worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                           value.toString().toUtf8().constData(), nullptr);
}

// The workbook library writes its own file, so it writes a temporary one beside the target that
// then takes the target's place.
bool ExportWorkbook(const QAbstractItemModel &model, const std::vector<int> &columns,
                    const QString &path, QString &error)
{
    QTemporaryFile file(QFileInfo(path).absolutePath() + QStringLiteral("/.export-XXXXXX.xlsx"));
    if (!file.open()) {
        error = file.errorString();
        return false;
    }
    file.close();
    lxw_workbook *book = workbook_new(QFile::encodeName(file.fileName()).constData());
    lxw_worksheet *sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
    if (!sheet) {
        workbook_close(book);
        error = QStringLiteral("The workbook cannot be made.");
        return false;
    }
    for (int column = 0; column < int(columns.size()); ++column) {
        WriteCell(sheet, 0, column, model.headerData(columns[size_t(column)], Qt::Horizontal));
        for (int row = 0; row < model.rowCount(); ++row)
            WriteCell(sheet, row + 1, column,
                      model.index(row, columns[size_t(column)]).data(Qt::EditRole));
    }
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(file.fileName(), path)) {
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
    return {QStringLiteral("Excel File (*.xlsx)"), QStringLiteral("xlsx"),
            QStringLiteral("Grid.xlsx")};
}

bool ExportGrid(const QTableView &view, TGridExportFormat format, const QString &path,
                QString &error)
{
    const QAbstractItemModel *model = view.model();
    const std::vector<int> columns = ShownColumns(view);
    if (model && format == TGridExportFormat::Xlsx)
        return ExportWorkbook(*model, columns, path, error);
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
