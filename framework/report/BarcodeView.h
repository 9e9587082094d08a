#pragma once

#include <optional>

#include "framework/report/BarcodeSymbol.h"
#include "framework/report/HAlign.h"
#include "framework/report/ReportFont.h"
#include "framework/report/ReportView.h"

namespace qv {

class TReportDataSet;

// A barcode. Along its bars the object is as long as its code at its zoom (one module is `zoom`
// report units); across them it is as wide as set. Standing at 90 or 270 degrees, the bars run
// up the page and the object's height is the length. A printed code longer or shorter than the
// object grows from the edge its alignment names (in the code's own reading direction) and is
// never clipped, unless the object fits its length: then each bound code is zoomed to span it.
class TBarcodeView : public TReportView {
public:
    TBarcodeView() = default;

    std::unique_ptr<TReportView> clone() const override;
    // Takes the data field's value as the text and encodes it; an empty text prints no code.
    void bindData(double bandHeight) override;
    void paint(QPainter &painter) const override;

    TBarcodeType barType() const { return m_barType; }
    void setBarType(TBarcodeType type);
    // The text printed without a data field, and the one the object is measured on before data
    // is bound.
    const QString &text() const { return m_text; }
    void setText(const QString &text);
    TReportDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(TReportDataSet *dataSet) { m_dataSet = dataSet; }
    const QString &dataField() const { return m_dataField; }
    void setDataField(const QString &field) { m_dataField = field; }
    bool showText() const { return m_showText; }
    void setShowText(bool show) { m_showText = show; }
    TReportFont &font() { return m_font; }
    const TReportFont &font() const { return m_font; }
    bool calcCheckSum() const { return m_calcCheckSum; }
    void setCalcCheckSum(bool calc);
    THAlign hAlign() const { return m_hAlign; }
    void setHAlign(THAlign align) { m_hAlign = align; }
    // Degrees counter-clockwise, turned to the nearest of 0, 90, 180 and 270.
    int rotation() const { return m_rotation; }
    void setRotation(int degrees);
    bool standsVertical() const { return m_rotation == 90 || m_rotation == 270; }
    double zoom() const { return m_zoom; }
    // Also makes the object as long as its code at that zoom.
    void setZoom(double zoom);
    // Set, binding zooms the bound code so that it spans the object's length as it stands (its
    // width, or its height standing vertical), whatever the code's length. Otherwise the zoom
    // stays as set.
    void setFitsLength(bool fits) { m_fitsLength = fits; }

    // The code's extent at the current zoom, measured on the object's own text (once bound, the
    // bound code): as long as the code along the bars (0 when the type cannot encode the text),
    // as the object across them.
    QRectF realBounds() const;

private:
    TBarcodeView(const TBarcodeView &) = default;
    double codeLength() const;

    TBarcodeType m_barType = TBarcodeType::Code128C;
    QString m_text = QStringLiteral("12345678");
    TReportDataSet *m_dataSet = nullptr;
    QString m_dataField;
    bool m_showText = true;
    TReportFont m_font;
    bool m_calcCheckSum = false;
    THAlign m_hAlign = THAlign::Left;
    int m_rotation = 0;
    double m_zoom = 1;
    bool m_fitsLength = false;
    mutable std::optional<double> m_codeLength;  // modules of m_text
    std::optional<TBarcodeSymbol> m_symbol;      // once bound
};

}  // namespace qv
