#pragma once

#include <QString>

namespace qv {

class TRAWPrinter;

// Receipts go to the receipt printer ("Receipt Printer"; empty: the default printer) as raw
// bytes, one receipt from StartReceipt to EndReceipt. Lines are "Printer Width" characters wide,
// with ReceiptMargin spaces in front; text goes out in the OEM code page, measured as spelled
// there (OemSpelling: "EUR" where the page has no euro sign), and control codes as the byte
// values of the [Dot Printer] settings. "Keep empty" false means an empty text prints nothing.

// Spaces in front of every text line; 0 when the program starts.
extern int ReceiptMargin;

// The one raw printer every receipt uses.
TRAWPrinter &ReceiptRawPrinter();

// Opens the receipt printer, initialises it and prints the business name ("Company Name") as a
// double-size heading and the header. False when the job could not be started; the routines
// that follow then print nothing.
bool StartReceipt(const QString &title, const QString &header);
void PrintDouble(const QString &text, bool centred, bool keepEmpty);
// Breaks at the last space that fits; a word longer than the line stays whole.
void PrintWrapped(const QString &text, bool centred, bool keepEmpty);
// One line per line of the text; a line too long goes on in the next, leading blanks removed.
void PrintMultiLine(const QString &text, bool centred, bool keepEmpty);
// A centred CODE39 barcode.
void PrintReceiptBarcode(const QString &code);
void PrintSeparator();
// Feeds, opens the drawer when asked, cuts and ends the job. False when a write of the receipt
// was cut short or the job could not be ended; such a job is discarded, so the next receipt
// starts a job of its own.
bool EndReceipt(bool openDrawer);

}  // namespace qv
