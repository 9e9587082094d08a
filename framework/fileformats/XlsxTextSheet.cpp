#include "framework/fileformats/XlsxTextSheet.h"

#include "framework/core/Translation.h"

#include <xlsxwriter.h>

#include <QFile>

namespace qv {

bool WriteXlsxTextSheet(const QString &path, const std::vector<QStringList> &rows, QString &error)
{
    if (rows.size() > LXW_ROW_MAX) {
        error = _("A sheet holds at most %1 rows.").arg(LXW_ROW_MAX);
        return false;
    }
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet *sheet = book ? workbook_add_worksheet(book, nullptr) : nullptr;
    if (!sheet) {
        workbook_close(book);
        error = _("The workbook cannot be made.");
        return false;
    }
    lxw_error result = LXW_NO_ERROR;
    for (size_t row = 0; row < rows.size() && result == LXW_NO_ERROR; ++row)
        for (qsizetype column = 0; column < rows[row].size() && result == LXW_NO_ERROR; ++column)
            if (!rows[row][column].isEmpty())
                result = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                                rows[row][column].toUtf8().constData(), nullptr);
    const lxw_error closed = workbook_close(book);
    if (result == LXW_NO_ERROR)
        result = closed;
    if (result != LXW_NO_ERROR)
        error = QString::fromUtf8(lxw_strerror(result));
    return result == LXW_NO_ERROR;
}

}  // namespace qv
