#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace qv {

class TDataSet;
class TReport;

// What the designer left of one field slot's memo. Lengths are millimetres to 0.1 mm.
struct TDesignedField {
    int slot = 0;
    double x = 0;
    double y = 0;
    double w = 0;
    QString fontName;
    int fontSize = 0;
    int alignment = 0;  // 0 left, 1 centre, 2 right
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
};

// What the designer left of the barcode object.
struct TDesignedBarcode {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    // Nothing when the saved type names none of the engine's types: the format keeps its own.
    std::optional<int> type;
    bool showText = true;
    QString fontName;
    int fontSize = 0;
    double angle = 0;
};

// The tagged objects of the label band of a designed report, in the order they stand there.
struct TDesignedLayout {
    std::vector<TDesignedField> fields;
    std::optional<TDesignedBarcode> barcode;
};

// A length in report units as a format holds it: millimetres rounded to 0.1 mm, halves to the
// even tenth.
double FormatLengthFromReportUnits(double value);

// Reads the layout from a report in its XML form: the first page's first page-header band, whose
// objects tagged 1 to 15 are field memos and the one tagged 90 the barcode; other objects are
// skipped. Element and attribute names are compared without regard to case, and an absent or
// unreadable number counts as 0. Nothing, with error saying why, when the XML is malformed or has
// no such band.
std::optional<TDesignedLayout> ReadDesignedLayout(const QByteArray &xml, QString &error);

// Copies the layout into the format's current record (a QVFormats record), which is put into edit
// mode when it browses. All or nothing: when a column is missing or refuses its value, the record
// keeps every value and its state, and error says why.
bool ApplyDesignedLayout(const TDesignedLayout &layout, TDataSet &format, QString &error);

// The designer's save: writes the designed report to a private temporary file, reads its layout
// back into the format's current record and removes the file. When any step fails the format is
// left as it was and the user is told; the result is false.
bool ReadBackDesignedReport(const TReport &report, TDataSet &format);

}  // namespace qv
