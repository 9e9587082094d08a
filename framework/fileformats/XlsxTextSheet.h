#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace qv {

// Writes the rows of texts as a workbook of one sheet, cell by cell from the top-left corner, at
// exactly that path; an empty text leaves its cell empty. False with the reason on failure.
bool WriteXlsxTextSheet(const QString &path, const std::vector<QStringList> &rows,
                        QString &error);

}  // namespace qv
