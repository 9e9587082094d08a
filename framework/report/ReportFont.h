#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QVarLengthArray>

class QPaintDevice;

namespace qv {

// A font size in points and a font height in pixels (negative for a character height, as a saved
// report holds it) converted into each other at 96 pixels per inch, whatever the screen's: a size
// written on one machine reads back the same on another. Halves round away from zero; every size
// converts to a height that converts back to it.
int FontSizeToHeight(int size);
int FontHeightToSize(int height);

// Whether the character prints by itself, one after the other, left to right: a character of the
// scripts written letter by letter, and not one Qt treats apart (a control or format character,
// a mark to combine, a line or paragraph separator). A text of such characters takes the sum of
// their widths and can be written glyph by glyph; any other needs Qt's shaping.
bool PrintsLetterByLetter(char32_t character);

// The printed widths of a text's characters, kept on the stack for a text of a usual length.
using TPrintedAdvances = QVarLengthArray<double, 64>;

// The font of a report object. Text is laid out in report units, at the font's pixel size on a
// 96-dpi device, and painted by a painter scaled from report units to its device, so a text
// takes the same room on screen, paper and PDF as the measurements below say.
struct TReportFont {
    QString name = QStringLiteral("Arial");
    int size = 10;  // points; a size below 1 is used as 1
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    // The character height in report units, negative as a font height is (-13 for 10 points).
    int height() const;
    // Metrics in report units.
    QFontMetricsF metrics() const;
    double textWidth(const QString &text) const;
    // The metrics' ascent and line spacing, read once per font and thread: Qt reads a font's
    // metrics under one lock for every thread, which holds up threads that paint pages together.
    double ascent() const;
    double lineSpacing() const;
    // The width of the text on one line as no device prints it wider: each character as wide as
    // the wider of its advance in these metrics and in the font's own design at the report's
    // size (a PDF places glyphs by the design, a screen by hinted advances), kerning left out.
    // A text of a script that is shaped takes the metrics' width.
    double printedWidth(QStringView text) const;
    // The printed width of each of the text's characters, which add up to its printedWidth; false
    // for a text of a script that is shaped, whose characters have no width of their own.
    bool printedAdvances(QStringView text, TPrintedAdvances &advances) const;
    // The font to paint with on the device of a painter that is scaled from report units to that
    // device: it is sized in the report's units, so the scaling sizes it once.
    QFont paintFont(const QPaintDevice &device) const;

    bool operator==(const TReportFont &other) const = default;
};

}  // namespace qv
