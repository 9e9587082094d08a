#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace qv {

class TWorkProgress;

// Writes the rows of texts as a workbook of one sheet, cell by cell from the top-left corner, at
// exactly that path; an empty text leaves its cell empty. False with the reason on failure. The
// progress is told of each row; when it says to stop, false (with no reason) and nothing is
// written.
bool WriteXlsxTextSheet(const QString &path, const std::vector<QStringList> &rows, QString &error,
                        TWorkProgress &progress);

}  // namespace qv
