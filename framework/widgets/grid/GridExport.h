#pragma once

#include <QString>

class QTableView;

namespace qv {

enum class TGridExportFormat { Text, Html, Xls, Xlsx };

// What the save dialog of an export offers, and the extension the file is written with whatever
// the name chosen ends with: an HTML page is offered as .htm and written as .html.
struct TGridExportFile {
    QString Filter;
    QString DefaultSuffix;
    QString InitialName;
    QString WrittenSuffix;

    // The chosen name with its extension replaced by the written one.
    QString writtenPath(const QString &chosen) const;
};
TGridExportFile GridExportFile(TGridExportFormat format);

// Every record of the view's model with the shown columns in their shown order, headed by the
// column captions: text as tab-separated lines (a tab inside a value becomes a blank), HTML as
// one table, a workbook of one sheet with numbers as numbers (.xls or .xlsx). Written to exactly
// that path, replacing it only once the whole file is written; false with the reason on failure,
// also when the grid does not fit in the format's sheet or a text in its cell.
bool ExportGrid(const QTableView &view, TGridExportFormat format, const QString &path,
                QString &error);

}  // namespace qv
