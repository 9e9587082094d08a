#include "framework/fileformats/XlsxTextSheet.h"

#include "framework/core/Translation.h"
#include "framework/core/WorkProgress.h"

#include <xlsxwriter.h>

#include <QFile>

#include <cerrno>

namespace qv {

bool WriteXlsxTextSheet(const QString &path, const std::vector<QStringList> &rows, QString &error,
                        TWorkProgress &progress)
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
    for (size_t row = 0; row < rows.size() && result == LXW_NO_ERROR; ++row) {
        if (!progress.advance(TWorkProgress::TStep::Rows, qsizetype(row), qsizetype(rows.size()))) {
            lxw_workbook_free(book);
            return false;
        }
        for (qsizetype column = 0; column < rows[row].size() && result == LXW_NO_ERROR; ++column)
            if (!rows[row][column].isEmpty())
                result = worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column),
                                                rows[row][column].toUtf8().constData(), nullptr);
    }
    // The library writes the whole file as it closes the workbook, telling nothing meanwhile.
    lxw_error closed = LXW_NO_ERROR;
    int systemError = 0;
    progress.runUntold([&] {
        errno = 0;
        closed = workbook_close(book);
        systemError = errno;
    });
    if (!progress.advance(TWorkProgress::TStep::File, 1000, 1000))
        return false;
    if (result == LXW_NO_ERROR)
        result = closed;
    if (result == LXW_NO_ERROR)
        return true;
    // The library's own texts are English and name its zip calls: a file that could not be
    // written is told by the system's reason, in the user's language.
    if (result >= LXW_ERROR_CREATING_XLSX_FILE && result <= LXW_ERROR_ZIP_CLOSE)
        error = systemError ? qt_error_string(systemError) : _("The workbook cannot be written.");
    else
        error = QString::fromUtf8(lxw_strerror(result));
    return false;
}

}  // namespace qv
