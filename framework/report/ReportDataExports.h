#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

#include "framework/core/WorkProgress.h"

namespace qv {

// The texts of rows of cells (see ReportTextLayout) in the formats that keep data only. Each
// tells the progress of its rows; when it says to stop, the text is left unfinished.

// Cells parted by ";", rows ended by CR LF; a cell holding ";", a quote or a line break is quoted,
// its quotes doubled. UTF-8 headed by a byte order mark: a spreadsheet then reads accented
// letters as they are, whatever code page its computer uses.
QByteArray CsvText(const std::vector<QStringList> &rows, TWorkProgress &progress = UnwatchedWork());
// UTF-8 lines with each column as wide as its longest text and two blanks between columns; line
// breaks inside a text become blanks, and no line ends in blanks.
QByteArray PlainText(const std::vector<QStringList> &rows,
                     TWorkProgress &progress = UnwatchedWork());
// A workbook of one sheet in the XML spreadsheet format of Office 2003, every cell a string.
QByteArray XmlSpreadsheet(const std::vector<QStringList> &rows,
                          TWorkProgress &progress = UnwatchedWork());

// The text escaped for XML content and attributes, without the characters XML 1.0 cannot hold.
QString XmlEscaped(const QString &text);

}  // namespace qv
