#include "framework/print/Receipt.h"

#include <QStringList>

#include <algorithm>
#include <array>

#include "framework/core/OemText.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/TextRoutines.h"
#include "framework/print/RawPrinter.h"

namespace qv {

int ReceiptMargin = 0;

namespace {

int Width()
{
    return AppSystemSettings.PrinterWidth;
}

// Control codes are byte values, never text: 128 to 255 must reach the printer unchanged.
bool SendCodes(const std::array<int, 5> &codes)
{
    QByteArray bytes;
    for (int code : codes) bytes.append(char(code));
    return ReceiptRawPrinter().WriteBytes(bytes);
}

QByteArray Margin()
{
    return QByteArray(std::max(ReceiptMargin, 0), ' ');
}

QByteArray OemLine(const QString &text, bool centred, int width)
{
    if (!centred)
        return StrToOem(text);
    QByteArray line = StrToOem(CenterText(text, std::max(width, 0)));
    while (line.endsWith(' ')) line.chop(1);
    return line;
}

void SendTextLine(const QString &text, bool centred)
{
    ReceiptRawPrinter().WriteLn(Margin() + OemLine(text, centred, Width()));
}

// Line breaks are CR, LF or CR LF; a final break adds no empty line.
QStringList SplitLines(const QString &text)
{
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'\r' && c != u'\n') {
            line += c;
            continue;
        }
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        lines << line;
        line.clear();
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// A width below 2 leaves no room for a character, so lines then stay whole.
QStringList BreakLongLines(QStringList lines, int width)
{
    if (width < 2)
        return lines;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].size() <= width - 1)
            continue;
        QString rest = lines[i].mid(width - 1);
        lines[i].truncate(width - 1);
        const auto firstKept =
            std::find_if(rest.cbegin(), rest.cend(), [](QChar c) { return c != u' '; });
        lines.insert(i + 1, rest.mid(firstKept - rest.cbegin()));
    }
    return lines;
}

}  // namespace

TRAWPrinter &ReceiptRawPrinter()
{
    static TRAWPrinter printer;
    return printer;
}

bool StartReceipt(const QString &title, const QString &header)
{
    TRAWPrinter &printer = ReceiptRawPrinter();
    printer.DocumentTitle = title;
    printer.PrinterName = AppSystemSettings.ReceiptPrinter;
    const bool started = printer.BeginDoc();
    SendCodes(AppSystemSettings.PrinterInitChar);
    const QString name = OemSpelling(AppSystemSettings.CompanyName);
    if (name.size() > Width() / 2) {
        const qsizetype space = name.indexOf(u' ');
        PrintDouble(space < 0 ? QString() : name.left(space), true, false);
        PrintDouble(space < 0 ? name : name.mid(space + 1), true, false);
    } else {
        PrintDouble(name, true, false);
    }
    PrintWrapped(header, true, false);
    return started;
}

void PrintDouble(const QString &text, bool centred, bool keepEmpty)
{
    if (text.isEmpty() && !keepEmpty)
        return;
    TRAWPrinter &printer = ReceiptRawPrinter();
    printer.WriteBytes(Margin());
    SendCodes(AppSystemSettings.PrinterDoubleChar);
    printer.WriteLn(OemLine(OemSpelling(text), centred, Width() / 2));
    SendCodes(AppSystemSettings.PrinterRegularChar);
}

void PrintWrapped(const QString &text, bool centred, bool keepEmpty)
{
    if (text.isEmpty() && !keepEmpty)
        return;
    QString rest = OemSpelling(text);
    do {
        const int p = LastSpacePos(rest, Width());
        const QString line = p == 0 ? rest : rest.left(p);
        rest = p == 0 ? QString() : rest.mid(p);
        SendTextLine(line, centred);
    } while (!rest.isEmpty());
}

void PrintMultiLine(const QString &text, bool centred, bool keepEmpty)
{
    if (text.isEmpty() && !keepEmpty)
        return;
    for (const QString &line : BreakLongLines(SplitLines(OemSpelling(text)), Width()))
        SendTextLine(line, centred);
}

void PrintReceiptBarcode(const QString &code)
{
    TRAWPrinter &printer = ReceiptRawPrinter();
    printer.WriteBytes(QByteArrayLiteral("\x1b\x61\x01"));
    printer.WriteBytes(QByteArrayLiteral("\x1d\x77\x02"));
    printer.WriteBytes(QByteArrayLiteral("\x1d\x68\x3c"));
    printer.WriteLn(QByteArrayLiteral("\x1d\x6b\x04") + code.toLatin1() + QByteArray(1, '\0'));
    printer.WriteBytes(QByteArrayLiteral("\x1b\x61\x00"));
}

void PrintSeparator()
{
    PrintWrapped(QString(std::max(Width() - 1, 0), u'-'), false, true);
}

bool EndReceipt(bool openDrawer)
{
    TRAWPrinter &printer = ReceiptRawPrinter();
    for (int i = 0; i < 6; ++i) printer.WriteLn(QByteArray());
    if (openDrawer)
        SendCodes(AppSystemSettings.PrinterDrawerChar);
    SendCodes(AppSystemSettings.PrinterCutPaperChar);
    printer.WriteBytes(QByteArray(1, char(AppSystemSettings.PrinterFormFeed)));
    const bool complete = !printer.writeFailed();
    if (printer.EndDoc())
        return complete;
    // A job left half-ended would take the next receipt in as its own, and fail it as well.
    printer.Abort();
    return false;
}

}  // namespace qv
