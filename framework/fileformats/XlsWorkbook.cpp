#include "framework/fileformats/XlsWorkbook.h"

#include "framework/core/Translation.h"

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <memory>

namespace qv {

namespace {

enum TRecordType : quint16 {
    Bof = 0x0809,
    Eof = 0x000A,
    CodePage = 0x0042,
    Window1 = 0x003D,
    Font = 0x0031,
    Xf = 0x00E0,
    Style = 0x0293,
    BoundSheet = 0x0085,
    Sst = 0x00FC,
    Continue = 0x003C,
    FormatCode = 0x041E,
    ExtSst = 0x00FF,
    Dimensions = 0x0200,
    Window2 = 0x023E,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Rk = 0x027E,
    BoolErr = 0x0205,
};

// The longest data part of a record; longer data goes on in CONTINUE records.
constexpr qsizetype MaxRecordData = 8224;
// Every workbook starts with the style XFs 0 to 14 and the cell XF 15, the plain cell format.
constexpr int StyleXfCount = 15;
constexpr quint16 CellXf = 15;
// The date formats are the workbook's own number formats (numbered from 164 on) and the cell XFs
// after the plain one.
constexpr quint16 FirstOwnNumberFormat = 164;
constexpr int DateFormatCount = int(std::size(DateCellFormats));

quint16 DateXf(TDateCellFormat format)
{
    return quint16(CellXf + 1 + int(format));
}

template <typename T>
void Put(QByteArray &out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char *>(&little), sizeof little);
}

template <typename T>
void PutAt(QByteArray &out, qsizetype position, T value)
{
    qToLittleEndian(value, out.data() + position);
}

void PutRecord(QByteArray &out, quint16 type, const QByteArray &data)
{
    Put(out, type);
    Put(out, quint16(data.size()));
    out.append(data);
}

// Starts a record written straight into the stream; EndRecord sets its length.
qsizetype BeginRecord(QByteArray &out, quint16 type)
{
    const qsizetype start = out.size();
    Put(out, type);
    Put(out, quint16(0));
    return start;
}

void EndRecord(QByteArray &out, qsizetype start)
{
    PutAt(out, start + 2, quint16(out.size() - start - 4));
}

QByteArray BofData(quint16 substream)
{
    QByteArray data;
    Put(data, quint16(0x0600));  // BIFF8
    Put(data, substream);
    Put(data, quint16(0x0DBB));  // build and year of the writing application
    Put(data, quint16(0x07CC));
    Put(data, quint32(0));
    Put(data, quint32(0x0006));  // the oldest version that can read the file
    return data;
}

QByteArray Window1Data()
{
    QByteArray data;
    for (const quint16 value : {0, 0, 0x4000, 0x2000}) Put(data, value);  // position, size
    Put(data, quint16(0x0038));  // both scroll bars and the sheet tabs
    Put(data, quint16(0));       // active sheet
    Put(data, quint16(0));       // first sheet tab shown
    Put(data, quint16(1));       // selected sheets
    Put(data, quint16(600));     // share of the tab bar in the width, per mille
    return data;
}

QByteArray FontData()
{
    QByteArray data;
    Put(data, quint16(200));  // 10 points, in twips
    Put(data, quint16(0));
    Put(data, quint16(0x7FFF));  // the window text colour
    Put(data, quint16(400));     // normal weight
    Put(data, quint16(0));
    for (int i = 0; i < 4; ++i) Put(data, quint8(0));  // underline, family, character set
    const QByteArray name("Arial");
    Put(data, quint8(name.size()));
    Put(data, quint8(0));  // one byte a character
    data.append(name);
    return data;
}

QByteArray NumberFormatData(quint16 number, const QString &code)
{
    QByteArray data;
    Put(data, number);
    Put(data, quint16(code.size()));
    Put(data, quint8(1));  // UTF-16 characters
    for (const QChar c : code) Put(data, quint16(c.unicode()));
    return data;
}

// numberFormat 0 is General; a cell XF with a format of its own says so in its attribute flags.
QByteArray XfData(int index, quint16 numberFormat = 0)
{
    const bool style = index < StyleXfCount;
    QByteArray data;
    Put(data, quint16(0));  // font
    Put(data, numberFormat);
    Put(data, quint16(style ? 0xFFF5 : 0x0001));  // locked; a style has no parent style
    Put(data, quint8(0x20));                      // bottom aligned
    Put(data, quint16(0));
    // A style other than Normal leaves every attribute to the Normal style.
    Put(data, quint8(style && index > 0 ? 0xF4 : numberFormat != 0 ? 0x04 : 0));
    Put(data, quint64(0));       // no borders
    Put(data, quint16(0x20C0));  // the default pattern colours
    return data;
}

QByteArray NormalStyleData()
{
    QByteArray data;
    Put(data, quint16(0x8000));  // built in, for XF 0
    Put(data, quint8(0));        // Normal
    Put(data, quint8(0xFF));
    return data;
}

QByteArray BoundSheetData()
{
    QByteArray data;
    Put(data, quint32(0));  // where the sheet starts, set once it is known
    Put(data, quint8(0));   // visible
    Put(data, quint8(0));   // worksheet
    const QByteArray name("Sheet1");
    Put(data, quint8(name.size()));
    Put(data, quint8(0));
    data.append(name);
    return data;
}

// The SST record and the CONTINUE records its strings run into, then EXTSST, which tells where
// every bucket of strings starts. A string split between records goes on after a flags byte of
// its own.
void PutSharedStrings(QByteArray &out, const std::vector<QString> &strings, quint32 uses)
{
    const auto perBucket = quint16(std::max<size_t>(8, (strings.size() + 127) / 128));
    QByteArray buckets;
    Put(buckets, perBucket);
    qsizetype record = BeginRecord(out, Sst);
    Put(out, uses);
    Put(out, quint32(strings.size()));
    const auto room = [&] { return MaxRecordData - (out.size() - record - 4); };
    const auto continueRecord = [&] {
        EndRecord(out, record);
        record = BeginRecord(out, Continue);
    };
    for (size_t i = 0; i < strings.size(); ++i) {
        const QString &text = strings[i];
        // A string's length and flags stay together with its first character.
        if (room() < 5)
            continueRecord();
        if (i % perBucket == 0) {
            Put(buckets, quint32(out.size()));
            Put(buckets, quint16(out.size() - record));
            Put(buckets, quint16(0));
        }
        Put(out, quint16(text.size()));
        for (qsizetype done = 0;;) {
            Put(out, quint8(1));  // UTF-16 characters
            const qsizetype fit = std::min(text.size() - done, room() / 2);
            for (qsizetype c = done; c < done + fit; ++c) Put(out, quint16(text[c].unicode()));
            done += fit;
            if (done == text.size())
                break;
            continueRecord();
        }
    }
    EndRecord(out, record);
    PutRecord(out, ExtSst, buckets);
}

QByteArray DimensionsData(int rowEnd, int columnEnd)
{
    QByteArray data;
    Put(data, quint32(0));
    Put(data, quint32(rowEnd));
    Put(data, quint16(0));
    Put(data, quint16(columnEnd));
    Put(data, quint16(0));
    return data;
}

QByteArray Window2Data()
{
    QByteArray data;
    // Grid lines, headers, zero values, outline symbols; the sheet is selected and shown.
    Put(data, quint16(0x06B6));
    Put(data, quint16(0));     // top row
    Put(data, quint16(0));     // left column
    Put(data, quint32(0x40));  // grid line colour: the default
    for (int i = 0; i < 4; ++i) Put(data, quint16(0));
    return data;
}

struct TUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using TGsfPointer = std::unique_ptr<T, TUnref>;

QString GsfMessage(const GError *error)
{
    return error ? QString::fromUtf8(error->message) : QString();
}

}  // namespace

const char *DateCellFormatCode(TDateCellFormat format)
{
    switch (format) {
        case TDateCellFormat::DateTime:
            return "yyyy-mm-dd hh:mm:ss";
        case TDateCellFormat::Date:
            return "yyyy-mm-dd";
        case TDateCellFormat::Time:
            break;
    }
    return "hh:mm:ss";
}

void TXlsWorkbook::beginCell(quint16 type, quint16 size, int row, int column, quint16 xf)
{
    Put(m_cells, type);
    Put(m_cells, size);
    Put(m_cells, quint16(row));
    Put(m_cells, quint16(column));
    Put(m_cells, xf);
    m_rowEnd = std::max(m_rowEnd, row + 1);
    m_columnEnd = std::max(m_columnEnd, column + 1);
}

void TXlsWorkbook::writeNumber(int row, int column, double value)
{
    putNumber(row, column, value, CellXf);
}

void TXlsWorkbook::writeDate(int row, int column, double days, TDateCellFormat format)
{
    putNumber(row, column, days, DateXf(format));
}

void TXlsWorkbook::putNumber(int row, int column, double value, quint16 xf)
{
    // A whole number of 30 bits takes the short RK form.
    constexpr double RkLimit = 1 << 29;
    if (value == std::trunc(value) && value >= -RkLimit && value < RkLimit) {
        beginCell(Rk, 10, row, column, xf);
        Put(m_cells, quint32(qint32(value)) << 2 | 0x02);
        return;
    }
    beginCell(Number, 14, row, column, xf);
    Put(m_cells, std::bit_cast<quint64>(value));
}

void TXlsWorkbook::writeBoolean(int row, int column, bool value)
{
    beginCell(BoolErr, 8, row, column, CellXf);
    Put(m_cells, quint8(value));
    Put(m_cells, quint8(0));  // a Boolean, not an error
}

bool TXlsWorkbook::writeText(int row, int column, const QString &text)
{
    if (text.size() > MaxTextLength)
        return false;
    if (text.isEmpty())
        return true;
    const auto found = m_stringIndex.constFind(text);
    const quint32 index = found != m_stringIndex.cend() ? *found : quint32(m_strings.size());
    if (found == m_stringIndex.cend()) {
        m_stringIndex.insert(text, index);
        m_strings.push_back(text);
    }
    beginCell(LabelSst, 10, row, column, CellXf);
    Put(m_cells, index);
    ++m_textCells;
    return true;
}

QByteArray TXlsWorkbook::globals() const
{
    QByteArray out;
    PutRecord(out, Bof, BofData(0x0005));
    QByteArray codePage;
    Put(codePage, quint16(1200));  // UTF-16
    PutRecord(out, CodePage, codePage);
    PutRecord(out, Window1, Window1Data());
    // Readers take the first four fonts and the fifth (numbered 5) as the built-in ones.
    for (int i = 0; i < 5; ++i) PutRecord(out, Font, FontData());
    for (int i = 0; i < DateFormatCount; ++i)
        PutRecord(out, FormatCode,
                  NumberFormatData(quint16(FirstOwnNumberFormat + i),
                                   QString::fromLatin1(DateCellFormatCode(DateCellFormats[i]))));
    for (int i = 0; i <= CellXf; ++i) PutRecord(out, Xf, XfData(i));
    for (int i = 0; i < DateFormatCount; ++i)
        PutRecord(out, Xf, XfData(DateXf(DateCellFormats[i]), quint16(FirstOwnNumberFormat + i)));
    PutRecord(out, Style, NormalStyleData());
    const qsizetype sheetPosition = out.size() + 4;
    PutRecord(out, BoundSheet, BoundSheetData());
    PutSharedStrings(out, m_strings, m_textCells);
    PutRecord(out, Eof, {});
    // The sheet comes right after.
    PutAt(out, sheetPosition, quint32(out.size()));
    return out;
}

QByteArray TXlsWorkbook::sheetHead() const
{
    QByteArray out;
    PutRecord(out, Bof, BofData(0x0010));
    PutRecord(out, Dimensions, DimensionsData(m_rowEnd, m_columnEnd));
    return out;
}

bool TXlsWorkbook::save(const QString &path, QString &error) const
{
    QByteArray sheetTail;
    PutRecord(sheetTail, Window2, Window2Data());
    PutRecord(sheetTail, Eof, {});
    const QByteArray stream[] = {globals(), sheetHead(), m_cells, sheetTail};
    GError *opening = nullptr;
    TGsfPointer<GsfOutput> file(
        gsf_output_stdio_new(QFile::encodeName(path).constData(), &opening));
    if (!file) {
        error = GsfMessage(opening);
        g_clear_error(&opening);
        return false;
    }
    TGsfPointer<GsfOutfile> compound(gsf_outfile_msole_new(file.get()));
    TGsfPointer<GsfOutput> workbook(gsf_outfile_new_child(compound.get(), "Workbook", FALSE));
    bool written = true;
    for (const QByteArray &part : stream)
        written = written && gsf_output_write(workbook.get(), size_t(part.size()),
                                              reinterpret_cast<const guint8 *>(part.constData()));
    written = gsf_output_close(workbook.get()) && written;
    GsfOutput *whole = GSF_OUTPUT(compound.get());
    written = gsf_output_close(whole) && written;
    if (written)
        return true;
    error = GsfMessage(gsf_output_error(workbook.get()));
    if (error.isEmpty())
        error = GsfMessage(gsf_output_error(whole));
    if (error.isEmpty())
        error = _("The workbook cannot be written.");
    return false;
}

}  // namespace qv
