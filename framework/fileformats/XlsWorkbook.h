#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace qv {

// How a workbook shows a cell that holds a date, a time of day or both: a number of days since
// 30 December 1899 under one of these formats. Both workbook formats use the same codes.
enum class TDateCellFormat { DateTime, Date, Time };
inline constexpr TDateCellFormat DateCellFormats[] = {TDateCellFormat::DateTime,
                                                      TDateCellFormat::Date, TDateCellFormat::Time};
const char *DateCellFormatCode(TDateCellFormat format);

// A workbook of one sheet in the binary Excel 97 format (BIFF8). Its cells are kept as records
// until it is saved, because the shared strings they refer to come before the sheet.
class TXlsWorkbook {
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxTextLength = 32767;

    // Cells go in row by row, each row left to right, inside the limits above; a text longer
    // than MaxTextLength is refused.
    void writeNumber(int row, int column, double value);
    // A date or time as days since 30 December 1899, shown in the given format.
    void writeDate(int row, int column, double days, TDateCellFormat format);
    void writeBoolean(int row, int column, bool value);
    // An empty text leaves the cell empty.
    bool writeText(int row, int column, const QString &text);

    // Writes an OLE2 compound file whose "Workbook" stream holds the workbook; false with the
    // reason on failure.
    bool save(const QString &path, QString &error) const;

private:
    QByteArray globals() const;
    QByteArray sheetHead() const;
    void beginCell(quint16 type, quint16 size, int row, int column, quint16 xf);
    void putNumber(int row, int column, double value, quint16 xf);

    QByteArray m_cells;
    std::vector<QString> m_strings;
    QHash<QString, quint32> m_stringIndex;
    quint32 m_textCells = 0;
    int m_rowEnd = 0;
    int m_columnEnd = 0;
};

}  // namespace qv
