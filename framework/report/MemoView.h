#pragma once

#include <QColor>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QStringList>

#include "framework/report/DisplayFormat.h"
#include "framework/report/HAlign.h"
#include "framework/report/ReportFont.h"
#include "framework/report/ReportFrame.h"
#include "framework/report/ReportView.h"

namespace qv {

class TReportDataSet;

enum class TStretchMode { DontStretch, MaxHeight, ActualHeight };

// A text box. With a data set and a data field it prints that field's value of the current row,
// by its display format; a field the data set does not have prints nothing. Without a data field
// its text may name the values of TReportValues in square brackets. A memo that wraps breaks its
// lines to its width (at blanks, a word longer than the width between its characters); one that
// does not lets a long line run on beyond its edge: a price or a code is never cut short.
class TMemoView : public TReportView {
public:
    // The room kept between the text and the memo's left and right edges, and above the text.
    static constexpr double GapX = 2;
    static constexpr double GapY = 1;

    TMemoView() = default;

    std::unique_ptr<TReportView> clone() const override;
    void bindValues(const TReportValues &values) override;
    // Binds the value, then stretches and shrinks as the memo is set to.
    void bindData(double bandHeight) override;
    void paint(QPainter &painter) const override;
    bool followsBand() const override;
    void followBandHeight(double bandHeight) override;

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    TReportDataSet *dataSet() const { return m_look->dataSet; }
    void setDataSet(TReportDataSet *dataSet) { m_look->dataSet = dataSet; }
    const QString &dataField() const { return m_look->dataField; }
    void setDataField(const QString &field) { m_look->dataField = field; }

    // A reference these give is to this memo's own until the memo is copied.
    TReportFont &font() { return m_look->font; }
    const TReportFont &font() const { return m_look->font; }
    THAlign hAlign() const { return m_look->hAlign; }
    void setHAlign(THAlign align) { m_look->hAlign = align; }
    bool wordWrap() const { return m_look->wordWrap; }
    void setWordWrap(bool wrap) { m_look->wordWrap = wrap; }
    // MaxHeight makes the memo reach down to the bottom of its band; ActualHeight makes it grow
    // to the height its text takes (it never shrinks below its own).
    TStretchMode stretchMode() const { return m_look->stretchMode; }
    void setStretchMode(TStretchMode mode) { m_look->stretchMode = mode; }
    TDisplayFormat &displayFormat() { return m_look->displayFormat; }
    const TDisplayFormat &displayFormat() const { return m_look->displayFormat; }
    // After its value is bound, the font takes the largest size, not above its own, at which the
    // text fits the width (calcWidth() + 1 <= width()), and 1 point when none does. It is found in
    // a few measurements, however large the font's own size.
    bool shrinkToFit() const { return m_look->shrinkToFit; }
    void setShrinkToFit(bool shrink) { m_look->shrinkToFit = shrink; }
    TReportFrame &frame() { return m_look->frame; }
    const TReportFrame &frame() const { return m_look->frame; }
    // An invalid colour fills nothing.
    const QColor &fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }
    // The fill of the rows with an odd line number, to shade every other row; an invalid colour
    // shades none.
    const QColor &oddLineColor() const { return m_look->oddLineColor; }
    void setOddLineColor(const QColor &color) { m_look->oddLineColor = color; }

    // The width the text needs without wrapping: its widest line and the gaps at both sides.
    double calcWidth() const;
    // The height the text takes at the memo's width, with the gaps above and below it.
    double calcHeight() const;
    // The lines the text prints in: its own lines, each broken to the memo's width when the memo
    // wraps. Every device and export prints these lines.
    QStringList printedLines() const;
    // The printed lines that show: in a memo that wraps, those whose baseline lies within its
    // height, and the first always (one that stretches to its text shows them all); in one that
    // does not, every line, running on beyond its edges.
    QStringList shownLines() const;

private:
    // What the memos printed from one design memo have in common. A long list prints millions of
    // memos that differ only in place, text and fill: they share one look until one of them
    // changes it.
    struct TMemoLook : QSharedData {
        TReportDataSet *dataSet = nullptr;
        QString dataField;
        TReportFont font;
        THAlign hAlign = THAlign::Left;
        bool wordWrap = true;
        TStretchMode stretchMode = TStretchMode::DontStretch;
        TDisplayFormat displayFormat;
        bool shrinkToFit = false;
        TReportFrame frame;
        QColor oddLineColor;
    };

    TMemoView(const TMemoView &) = default;
    // Read without making the look this memo's own.
    const TMemoLook &look() const { return *m_look; }
    QStringList lines() const;
    // Calls line(paragraph, start, end) for each printed line: the part of one of the text's own
    // lines that it prints.
    template <typename Line>
    void forEachPrintedLine(Line line) const;
    void shrinkTextToFit();
    void paintText(QPainter &painter) const;

    QString m_text;
    QColor m_fillColor;
    QSharedDataPointer<TMemoLook> m_look{new TMemoLook};
};

}  // namespace qv
