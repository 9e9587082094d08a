/*
 * Reads exported spreadsheets back to check them. libgsf opens the .xls compound file or the .xlsx
 * zip archive, and TReadBack walks the Workbook stream record by record. While it checks the
 * record layout, it collects the shared strings, the cell formats and every cell. Tests either
 * write through TXlsWorkbook directly or export a QTableView over TGeneratedModel with ExportGrid.
 * They then compare values and their kinds, visible column order, refusals of what does not fit,
 * file modes under the umask, the old file kept on a failed write, and date cells.
 */
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile-zip.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>

#include "framework/fileformats/XlsWorkbook.h"
#include "framework/widgets/grid/GridExport.h"
#include "tests/support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <functional>
#include <map>

#include <sys/stat.h>

namespace qv {
namespace {

// Record types the reader needs by name; other types are matched inline where they are read.
constexpr quint16 BofRecord = 0x0809;
constexpr quint16 EofRecord = 0x000A;
constexpr quint16 ContinueRecord = 0x003C;
constexpr quint16 SstRecord = 0x00FC;

// One member of a compound file (.xls) or of a zip archive (.xlsx), named by its path.
QByteArray ReadArchiveMember(const QString &path, bool zip, const char *member)
{
    // A failure to open the file, the archive or the member adds a test failure and yields an
    // empty array.
    GError *error = nullptr;
    GsfInput *file = gsf_input_stdio_new(QFile::encodeName(path).constData(), &error);
    GsfInfile *archive = !file ? nullptr
                         : zip ? gsf_infile_zip_new(file, &error)
                               : gsf_infile_msole_new(file, &error);
    if (file)
        g_object_unref(file);
    if (!archive) {
        ADD_FAILURE() << (error ? error->message : "no archive");
        g_clear_error(&error);
        return {};
    }
    QByteArray data;
    // The member path is split at slashes into a null-terminated array of names, the form
    // gsf_infile_child_by_aname takes. The pointers point into parts, which must outlive the
    // lookup.
    const QByteArrayList parts = QByteArray(member).split('/');
    std::vector<const char *> names;
    for (const QByteArray &part : parts) names.push_back(part.constData());
    names.push_back(nullptr);
    if (GsfInput *stream = gsf_infile_child_by_aname(archive, names.data())) {
        // The buffer is sized to the whole member, and a single read fills it.
        data.resize(qsizetype(gsf_input_size(stream)));
        if (!gsf_input_read(stream, size_t(data.size()), reinterpret_cast<guint8 *>(data.data())))
            ADD_FAILURE() << member << " cannot be read";
        g_object_unref(stream);
    } else {
        ADD_FAILURE() << "no " << member;
    }
    g_object_unref(archive);
    return data;
}

QByteArray ReadWorkbookStream(const QString &path)
{
    return ReadArchiveMember(path, false, "Workbook");
}

// Reads a little-endian T at byte offset at, with no bounds check. For example, Get<quint16> over
// the bytes 09 08 gives 0x0809.
template <typename T>
T Get(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<T>(data.constData() + at);
}

// One record: offset is where its four-byte header starts in the stream, and data is its body
// without that header.
struct TRecord {
    qsizetype offset;
    quint16 type;
    QByteArray data;
};

// The sections of the SST record and its CONTINUE records, read as one run that knows where a
// record ends: a string's characters go on after a flags byte of their own.
class TSharedStringReader {
public:
    explicit TSharedStringReader(std::vector<QByteArray> sections) : m_sections(std::move(sections))
    {
    }

    quint32 dword()
    {
        const quint32 low = word();
        return low | quint32(word()) << 16;
    }

    // A string is a 16-bit length and a flags byte, then characters of one byte each or, with flag
    // bit 0 set, two bytes each. When a section ends inside the string, the next section starts
    // with a fresh flags byte, so the character width may change midway. The loop also stops once
    // reading has failed.
    QString string()
    {
        const quint16 length = word();
        quint8 flags = byte();
        EXPECT_EQ(flags & 0x0C, 0) << "rich text or extended string";
        QString text;
        while (text.size() < length && !m_failed) {
            if (m_at == m_sections[m_section].size()) {
                next();
                flags = byte();
            }
            text.append(QChar((flags & 1) ? word() : byte()));
        }
        return text;
    }

private:
    // Moves on to the next section when the current one is used up; after a failure it returns 0
    // instead of reading.
    quint8 byte()
    {
        if (m_at == m_sections[m_section].size())
            next();
        return m_failed ? 0 : quint8(m_sections[m_section][m_at++]);
    }
    // A character or a count never straddles two records.
    quint16 word()
    {
        if (m_at == m_sections[m_section].size())
            next();
        // After a failure every word reads as 0, and m_failed ends the loop in string().
        if (m_failed || m_at + 2 > m_sections[m_section].size()) {
            fail();
            return 0;
        }
        m_at += 2;
        return Get<quint16>(m_sections[m_section], m_at - 2);
    }
    void next()
    {
        if (++m_section >= m_sections.size())
            fail();
        m_at = 0;
    }
    // Reports only once. It then points back at section 0, offset 0, so later reads index an
    // existing section while m_failed makes them return 0.
    void fail()
    {
        if (!m_failed)
            ADD_FAILURE() << "the shared strings run past their records";
        m_failed = true;
        m_section = 0;
        m_at = 0;
    }

    std::vector<QByteArray> m_sections;
    size_t m_section = 0;
    qsizetype m_at = 0;
    bool m_failed = false;
};

// With bit 1 set, the upper 30 bits are a signed integer, so (-12 << 2) | 2 gives -12. Otherwise
// they are the top 30 bits of a double, which suits 4.5, whose low 34 bits are zero. Bit 0 then
// divides the result by 100.
double RkValue(quint32 rk)
{
    const double value =
        (rk & 0x02) ? double(qint32(rk) >> 2) : std::bit_cast<double>(quint64(rk & ~0x03u) << 32);
    return (rk & 0x01) ? value / 100 : value;
}

// A workbook read back record by record, checking the layout on the way.
struct TReadBack {
    explicit TReadBack(const QString &path) : stream(ReadWorkbookStream(path))
    {
        // Each record is a 16-bit type and a 16-bit body size, followed by the body. A body over
        // 8224 bytes, or a last record running past the stream's end, fails the test.
        for (qsizetype at = 0; at + 4 <= stream.size();) {
            const auto size = Get<quint16>(stream, at + 2);
            EXPECT_LE(size, 8224);
            records.push_back({at, Get<quint16>(stream, at), stream.mid(at + 4, size)});
            at += 4 + size;
            EXPECT_LE(at, stream.size());
        }
        if (records.empty() || records.front().type != BofRecord) {
            ADD_FAILURE() << "no BOF first";
            return;
        }
        EXPECT_EQ(Get<quint16>(records.front().data, 0), 0x0600);
        EXPECT_EQ(Get<quint16>(records.front().data, 2), 0x0005);
        size_t i = 0;
        // Global records are read up to the first EOF. readGlobal may advance i over the CONTINUE
        // records of the SST, so i ends on that EOF.
        for (; i < records.size() && records[i].type != EofRecord; ++i) readGlobal(i);
        // The sheet's BOF is found at the stream offset given by the global sheet record, and it
        // must come right after the globals' EOF.
        const auto sheet = std::find_if(records.begin(), records.end(),
                                        [&](const TRecord &r) { return r.offset == sheetOffset; });
        if (sheet == records.end() || sheet->type != BofRecord) {
            ADD_FAILURE() << "the sheet offset " << sheetOffset << " is no BOF";
            return;
        }
        EXPECT_EQ(Get<quint16>(sheet->data, 2), 0x0010);
        EXPECT_EQ(size_t(sheet - records.begin()), i + 1) << "the sheet follows the globals";
        for (auto r = sheet + 1; r != records.end() && r->type != EofRecord; ++r) readSheet(*r);
        EXPECT_EQ(records.back().type, EofRecord);
        // The SST's first count must equal the number of text cells read, repeats included.
        EXPECT_EQ(textCells, sharedTotal);
    }

    // Takes i by reference so that the SST case can consume the CONTINUE records after it.
    void readGlobal(size_t &i)
    {
        const QByteArray &data = records[i].data;
        switch (records[i].type) {
            case 0x0042:
                EXPECT_EQ(Get<quint16>(data, 0), 1200);
                break;
            case 0x00E0:
                // Entry n of xfFormats holds the format index of XF n; readSheet looks cells'
                // formats up through it.
                ++xfCount;
                xfFormats.push_back(Get<quint16>(data, 2));
                break;
            case 0x041E: {
                // A format record holds its index, a character count, a byte the test expects to
                // be 1, then that many 16-bit characters from offset 5.
                const quint16 length = Get<quint16>(data, 2);
                EXPECT_EQ(data[4], 1) << "format codes in UTF-16";
                QString code;
                for (quint16 c = 0; c < length; ++c)
                    code.append(QChar(Get<quint16>(data, 5 + 2 * c)));
                formats[Get<quint16>(data, 0)] = code;
                break;
            }
            case 0x0085:
                sheetOffset = Get<quint32>(data, 0);
                break;
            case SstRecord: {
                // The SST body starts with two counts, total then distinct, so the strings begin
                // at offset 8. Each CONTINUE record after it becomes one more section.
                std::vector<QByteArray> sections{data.mid(8)};
                sstRecord = i;
                while (i + 1 < records.size() && records[i + 1].type == ContinueRecord)
                    sections.push_back(records[++i].data);
                continueRecords = sections.size() - 1;
                sharedTotal = Get<quint32>(data, 0);
                TSharedStringReader reader(std::move(sections));
                for (quint32 s = 0; s < Get<quint32>(data, 4); ++s) strings.append(reader.string());
                break;
            }
            case 0x00FF:
                // Reads strings, so the SST must already have been read when this record comes.
                checkBuckets(data);
                break;
            default:
                break;
        }
    }

    // EXTSST: every bucket points at its first string, counted from its record's start.
    void checkBuckets(const QByteArray &data)
    {
        // For example, 3 strings at 8 per bucket make (3 + 7) / 8 = 1 bucket, so the record must
        // be 2 + 8 = 10 bytes. A failed ASSERT here only leaves checkBuckets.
        const quint16 perBucket = Get<quint16>(data, 0);
        ASSERT_GE(perBucket, 8);
        const qsizetype buckets = (strings.size() + perBucket - 1) / perBucket;
        ASSERT_EQ(data.size(), 2 + 8 * buckets);
        for (qsizetype b = 0; b < buckets; ++b) {
            // Each bucket holds the stream offset of its first string and that string's offset
            // within its record, counted from the record header as TRecord::offset is. Subtracting
            // one from the other must land on the start of the SST or a later record.
            const auto at = qsizetype(Get<quint32>(data, 2 + 8 * b));
            const qsizetype recordStart = at - Get<quint16>(data, 6 + 8 * b);
            EXPECT_TRUE(std::any_of(records.begin() + qsizetype(sstRecord), records.end(),
                                    [&](const TRecord &r) { return r.offset == recordStart; }));
            // The word at that offset is the string's length, so it must match the string read for
            // index b * perBucket.
            EXPECT_EQ(Get<quint16>(stream, at), strings[b * perBucket].size());
        }
    }

    void readSheet(const TRecord &record)
    {
        const QByteArray &data = record.data;
        // The first two words of each cell record are its row and column.
        const std::pair<int, int> cell{Get<quint16>(data, 0), Get<quint16>(data, 2)};
        switch (record.type) {
            case 0x0200:
                // One past the last row and column, so a cell at 65535, 255 makes them 65536 and
                // 256. This record carries no cell format to check, hence the early return.
                rowEnd = int(Get<quint32>(data, 4));
                columnEnd = Get<quint16>(data, 10);
                return;
            case 0x00FD:
                ++textCells;
                // The SST index sits at offset 6; an index past the strings gives an empty string
                // through QStringList::value.
                cells[cell] = strings.value(Get<quint32>(data, 6));
                break;
            case 0x0203:
                cells[cell] = std::bit_cast<double>(Get<quint64>(data, 6));
                break;
            case 0x027E:
                cells[cell] = RkValue(Get<quint32>(data, 6));
                break;
            case 0x0205:
                // Byte 6 is the value and byte 7 must be 0, so the cell is read as a boolean.
                EXPECT_EQ(data[7], 0) << "an error cell";
                cells[cell] = bool(data[6]);
                break;
            default:
                return;
        }
        // Every cell's XF index sits at offset 4. It must be at least 15 and inside the XF list,
        // and it leads through xfFormats to formats, giving empty when no format record has that
        // index.
        const quint16 xf = Get<quint16>(data, 4);
        EXPECT_GE(xf, 15) << "cells use a cell XF";
        EXPECT_LT(xf, xfFormats.size());
        cellFormats[cell] = xf < xfFormats.size() ? formats.value(xfFormats[xf]) : QString();
        // Cells must lie inside the bounds read earlier; if that record has not come before them,
        // rowEnd is still 0 and the check fails.
        EXPECT_LT(cell.first, rowEnd);
        EXPECT_LT(cell.second, columnEnd);
    }

    QVariant cell(int row, int column) const
    {
        const auto found = cells.find({row, column});
        // An invalid QVariant for a cell that was never written, such as one holding empty text.
        return found == cells.end() ? QVariant() : found->second;
    }

    // The number format code of a cell; empty for the General format.
    QString format(int row, int column) const
    {
        const auto found = cellFormats.find({row, column});
        return found == cellFormats.end() ? QString() : found->second;
    }

    QByteArray stream;
    std::vector<TRecord> records;
    std::vector<quint16> xfFormats;
    QHash<quint16, QString> formats;
    std::map<std::pair<int, int>, QString> cellFormats;
    // Stays -1 until the global sheet record is read, so no record matches it.
    qsizetype sheetOffset = -1;
    int xfCount = 0;
    // Index of the SST record; bucket offsets must point at it or at a later record.
    size_t sstRecord = 0;
    size_t continueRecords = 0;
    quint32 sharedTotal = 0;
    quint32 textCells = 0;
    QStringList strings;
    int rowEnd = 0;
    int columnEnd = 0;
    std::map<std::pair<int, int>, QVariant> cells;
};

TEST(XlsWorkbookTest, CellsReadBackFromTheCompoundFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    const QString dessert = QStringLiteral("Crème brûlée €");
    TXlsWorkbook book;
    book.writeText(0, 0, QStringLiteral("Name"));
    book.writeText(0, 1, QStringLiteral("Price"));
    book.writeText(1, 0, dessert);
    book.writeNumber(1, 1, 4.5);
    // An empty text writes no cell: cell(1, 2) stays invalid and the count of ten cells excludes
    // it.
    book.writeText(1, 2, QString());
    book.writeBoolean(1, 3, true);
    book.writeText(2, 0, dessert);
    book.writeNumber(2, 1, -12);
    book.writeNumber(2, 3, 1e12);
    // 536870912 is 2 to the 29th, one past the largest value the 30-bit integer form read by
    // RkValue can hold.
    book.writeNumber(3, 1, 536870912);
    book.writeNumber(65535, 255, 7);
    QString error;
    ASSERT_TRUE(book.save(path, error)) << error.toStdString();

    const TReadBack read(path);
    // Cells need an XF index of at least 15 that lies inside the list, so there must be at least
    // 16 XF records.
    EXPECT_GE(read.xfCount, 16);
    EXPECT_EQ(read.strings,
              QStringList({QStringLiteral("Name"), QStringLiteral("Price"), dessert}));
    // Four text cells, the dessert counted twice, share three distinct strings.
    EXPECT_EQ(read.sharedTotal, 4u);
    EXPECT_EQ(read.rowEnd, 65536);
    EXPECT_EQ(read.columnEnd, 256);
    EXPECT_EQ(read.cell(1, 0), dessert);
    EXPECT_EQ(read.cell(2, 0), dessert);
    EXPECT_EQ(read.cell(1, 1), 4.5);
    EXPECT_EQ(read.cell(2, 1), -12.0);
    EXPECT_EQ(read.cell(2, 3), 1e12);
    EXPECT_EQ(read.cell(3, 1), 536870912.0);
    EXPECT_EQ(read.cell(65535, 255), 7.0);
    EXPECT_EQ(read.cell(1, 3), true);
    EXPECT_FALSE(read.cell(1, 2).isValid());
    EXPECT_EQ(read.cells.size(), 10u);
}

// Strings that pass the size of one record go on in CONTINUE records, split between strings and
// inside a string, the bucket index pointing into them.
TEST(XlsWorkbookTest, ManyAndLongStringsRunIntoContinueRecords)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("strings.xls"));
    QStringList written;
    for (int i = 0; i < 3000; ++i)
        written.append(QStringLiteral("Été %1 ").arg(i).repeated(1 + i % 7));
    // MaxTextLength euro signs, which fit only in two-byte characters, are placed at row 1500 so
    // the longest string falls inside the run of records.
    written.insert(1500, QString(TXlsWorkbook::MaxTextLength, QChar(0x20AC)));
    TXlsWorkbook book;
    for (int i = 0; i < written.size(); ++i) ASSERT_TRUE(book.writeText(i, 0, written[i]));
    EXPECT_FALSE(book.writeText(0, 1, QString(TXlsWorkbook::MaxTextLength + 1, u'x')));
    QString error;
    ASSERT_TRUE(book.save(path, error)) << error.toStdString();

    const TReadBack read(path);
    EXPECT_GT(read.continueRecords, 10u);
    EXPECT_EQ(read.strings, written);
    EXPECT_EQ(read.cell(1500, 0), written[1500]);
    EXPECT_EQ(read.cell(2999, 0), written[2999]);
}

// Cells generated from their position; the headers are C0, C1 ...
class TGeneratedModel : public QAbstractTableModel {
public:
    TGeneratedModel(int rows, int columns, std::function<QVariant(int row, int column)> value)
        : m_rows(rows), m_columns(columns), m_value(std::move(value))
    {
    }
    // A flat model: a valid parent has no rows or columns, and display and edit data both come
    // from the callback.
    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole || role == Qt::EditRole
                   ? m_value(index.row(), index.column())
                   : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return orientation == Qt::Horizontal && role == Qt::DisplayRole
                   ? QVariant(QStringLiteral("C%1").arg(section))
                   : QVariant();
    }

private:
    int m_rows;
    int m_columns;
    std::function<QVariant(int, int)> m_value;
};

TEST(XlsExportTest, ShownColumnsInTheirOrderWithNumbersAsNumbers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grid.xls"));
    TGeneratedModel model(2, 4, [](int row, int column) -> QVariant {
        switch (column) {
            case 0:
                return row == 0 ? QStringLiteral("Crème brûlée €") : QString();
            case 1:
                return row == 0 ? QVariant(qlonglong(42)) : QVariant(2.75);
            case 2:
                return QStringLiteral("hidden");
            default:
                return QStringLiteral("0042");
        }
    });
    QTableView view;
    view.setModel(&model);
    // Column 2 is hidden and column 3 is moved to the front, so the export order is C3, C0, C1 and
    // row 0 holds those headers.
    view.horizontalHeader()->hideSection(2);
    view.horizontalHeader()->moveSection(3, 0);
    QString error;
    ASSERT_TRUE(ExportGrid(view, TGridExportFormat::Xls, path, error)) << error.toStdString();

    const TReadBack read(path);
    // Row 1 is model row 0: the text 0042 stays text and the integer 42 reads back as 42.0. Row 2
    // has no cell in column 1, because the empty text writes none.
    const std::map<std::pair<int, int>, QVariant> expected{
        {{0, 0}, QStringLiteral("C3")},
        {{0, 1}, QStringLiteral("C0")},
        {{0, 2}, QStringLiteral("C1")},
        {{1, 0}, QStringLiteral("0042")},
        {{1, 1}, QStringLiteral("Crème brûlée €")},
        {{1, 2}, 42.0},
        {{2, 0}, QStringLiteral("0042")},
        {{2, 2}, 2.75},
    };
    EXPECT_EQ(read.cells, expected);
    // Only the export itself remains in the directory, with no other file, hidden ones included.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("grid.xls")}));
}

// A grid that does not fit leaves the file it would replace alone and says why.
TEST(XlsExportTest, WhatDoesNotFitIsRefused)
{
    const QString longText(TXlsWorkbook::MaxTextLength + 1, u'x');
    // Record counts exclude the header row. MaxRows - 1 records plus the header fill MaxRows rows,
    // while MaxRows records need one row more.
    const struct {
        const char *name;
        TGridExportFormat format;
        int rows;
        int columns;
        QString text;
        bool fits;
    } cases[] = {
        {"most records", TGridExportFormat::Xls, TXlsWorkbook::MaxRows - 1, 1, {}, true},
        {"a record too many", TGridExportFormat::Xls, TXlsWorkbook::MaxRows, 1, {}, false},
        {"most columns", TGridExportFormat::Xls, 1, TXlsWorkbook::MaxColumns, {}, true},
        {"a column too many", TGridExportFormat::Xls, 1, TXlsWorkbook::MaxColumns + 1, {}, false},
        {"a long text", TGridExportFormat::Xls, 3, 2, longText, false},
        {"a long text in .xlsx", TGridExportFormat::Xlsx, 3, 2, longText, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        // The target is named grid.xls even for the .xlsx case, and it holds kept beforehand so
        // that a refusal can be seen to leave it untouched.
        const QString path = dir.filePath(QStringLiteral("grid.xls"));
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("kept");
        kept.close();
        TGeneratedModel model(c.rows, c.columns, [&](int row, int column) -> QVariant {
            // The long text goes into model row 1 of every column; every other cell holds row +
            // column.
            return row == 1 && !c.text.isEmpty() ? QVariant(c.text) : QVariant(row + column);
        });
        QTableView view;
        view.setModel(&model);
        QString error;
        EXPECT_EQ(ExportGrid(view, c.format, path, error), c.fits);
        EXPECT_EQ(error.isEmpty(), c.fits) << error.toStdString();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QStringLiteral("grid.xls")}));
        if (!c.fits) {
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), "kept");
            kept.close();
        } else if (c.format == TGridExportFormat::Xls) {
            const TReadBack read(path);
            // The header adds one row. The last cell holds (rows - 1) + (columns - 1), for example
            // MaxColumns - 1 for the one-record case.
            EXPECT_EQ(read.rowEnd, c.rows + 1);
            EXPECT_EQ(read.cell(c.rows, c.columns - 1), double(c.rows - 1 + c.columns - 1));
        }
    }
}

// The file's permission bits; a failed stat leaves the zeroed struct and gives 0.
mode_t ModeOf(const QString &path)
{
    struct stat status {};
    stat(QFile::encodeName(path).constData(), &status);
    return status.st_mode & 07777;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every export is a file of the user's like any other: made with the mode the umask allows, and
// on a full disk the file it would replace stays whole.
TEST(GridExportTest, ExportsFollowTheUmaskAndKeepTheOldFileOnAFullDisk)
{
    TGeneratedModel model(40, 3, [](int row, int column) -> QVariant {
        return QStringLiteral("row %1 column %2").arg(row).arg(column);
    });
    QTableView view;
    view.setModel(&model);
    // 0666 with 027 masked off gives 0640, the mode each format's export is expected to have.
    const mode_t savedMask = umask(027);
    for (const TGridExportFormat format : {TGridExportFormat::Text, TGridExportFormat::Html,
                                           TGridExportFormat::Xls, TGridExportFormat::Xlsx}) {
        const QString suffix = GridExportFile(format).DefaultSuffix;
        SCOPED_TRACE(suffix.toStdString());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("grid.") + suffix);
        QString error;
        ASSERT_TRUE(ExportGrid(view, format, path, error)) << error.toStdString();
        EXPECT_EQ(ModeOf(path), mode_t(0640));

        // The first export's bytes, which the failed export must leave as they are.
        const QByteArray old = ReadFile(path);
        {
            // The limit applies only inside this block; the file is read back after fullDisk has
            // gone.
            const test::FileSizeLimit fullDisk(256);
            EXPECT_FALSE(ExportGrid(view, format, path, error));
        }
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({QStringLiteral("grid.") + suffix}));
    }
    // Restores the process umask for the tests that follow.
    umask(savedMask);
}

// Dates and times are numbers a spreadsheet can count with, shown by a date format; a date
// before the workbooks' calendar starts stays text.
TEST(GridExportTest, DateTimesAreDateCells)
{
    const QDate day(2024, 5, 1);
    // Values for columns 0 to 3: a date-time, a date, a time, and a date the test expects to stay
    // text.
    const QVariant values[] = {QDateTime(day, QTime(12, 0)), day, QTime(6, 0), QDate(1899, 1, 1)};
    TGeneratedModel model(1, 4, [&](int, int column) { return values[column]; });
    QTableView view;
    view.setModel(&model);
    QTemporaryDir dir;
    QString error;

    const QString xls = dir.filePath(QStringLiteral("dates.xls"));
    ASSERT_TRUE(ExportGrid(view, TGridExportFormat::Xls, xls, error)) << error.toStdString();
    const TReadBack read(xls);
    // The values sit in row 1, below the header row. The time of day is the fraction, so 12:00
    // adds 0.5 and 06:00 alone is 0.25.
    EXPECT_EQ(read.cell(1, 0), 45413.5);
    EXPECT_EQ(read.cell(1, 1), 45413.0);
    EXPECT_EQ(read.cell(1, 2), 0.25);
    // The early date is written as ISO text with no number format.
    EXPECT_EQ(read.cell(1, 3), QStringLiteral("1899-01-01"));
    EXPECT_EQ(read.format(1, 0), QStringLiteral("yyyy-mm-dd hh:mm:ss"));
    EXPECT_EQ(read.format(1, 1), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(read.format(1, 2), QStringLiteral("hh:mm:ss"));
    EXPECT_EQ(read.format(1, 3), QString());

    const QString xlsx = dir.filePath(QStringLiteral("dates.xlsx"));
    ASSERT_TRUE(ExportGrid(view, TGridExportFormat::Xlsx, xlsx, error)) << error.toStdString();
    const QString sheet =
        QString::fromUtf8(ReadArchiveMember(xlsx, true, "xl/worksheets/sheet1.xml"));
    const QString styles = QString::fromUtf8(ReadArchiveMember(xlsx, true, "xl/styles.xml"));
    // In the .xlsx sheet, A2 to C2 must be numbers with a style attribute while D2 is a
    // shared-string cell. The styles must declare each of the three format codes.
    for (const char *cell : {"A2", "B2", "C2"}) {
        const QRegularExpression number(
            QStringLiteral("<c r=\"%1\" s=\"(\\d+)\"><v>").arg(QLatin1String(cell)));
        EXPECT_TRUE(number.match(sheet).hasMatch()) << cell << " is no styled number";
    }
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>45413.5</v>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>45413</v>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>0.25</v>")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("<c r=\"D2\" t=\"s\">")));
    for (const char *code : {"yyyy-mm-dd hh:mm:ss", "yyyy-mm-dd", "hh:mm:ss"})
        EXPECT_TRUE(styles.contains(QStringLiteral("formatCode=\"%1\"").arg(QLatin1String(code))))
            << code;
}

}  // namespace
}  // namespace qv
