/*
 * Builds, in its constructor, a one-page report that holds a shelf label for tests to inspect. A
 * grey shape fills a page header band, then three text fields follow, each with a small memo
 * beside it showing its slot number, and a barcode comes last. addField creates both memos of a
 * field and tags the field with the same slot it prints, so the number beside a field always
 * matches that field's tag. The public pointers let tests reach the views directly once
 * construction is done.
 */
#pragma once

#include "framework/report/BarcodeView.h"
#include "framework/report/MemoView.h"
#include "framework/report/Report.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ShapeView.h"

namespace qv::test {

// A shelf label laid out as the format preview lays one out: on a page header band, a
// background, a small number beside each field, the fields tagged with their slots and the
// barcode tagged 90.
struct SampleLabel {
    TReport report;
    TShapeView *background = nullptr;
    TMemoView *description = nullptr;
    TMemoView *price = nullptr;
    TMemoView *unit = nullptr;
    TBarcodeView *barcode = nullptr;

    SampleLabel()
    {
        TReportPage &page = report.addPage();
        page.setPaperSize(256);
        page.setPaperWidth(104);
        page.setPaperHeight(62);
        // The 104 by 62 paper, less a margin of 2 on each of the four sides, leaves 100 by 58,
        // which is the size the band gets below in millimetres.
        for (auto setMargin : {&TReportPage::setLeftMargin, &TReportPage::setTopMargin,
                               &TReportPage::setRightMargin, &TReportPage::setBottomMargin})
            (page.*setMargin)(2);
        TReportBand &band = page.addPageHeader();
        band.setHeight(MmToReportUnits(58));
        band.setWidth(MmToReportUnits(100));
        background = &band.addShape();
        // Client alignment sizes the shape from the band itself, so it is given no position or
        // size of its own.
        background->setAlign(TViewAlign::Client);
        background->setFillColor(QColor(240, 240, 240));
        description = &addField(band, 1, "Granny Smith apples", 4, 4, 92, 14, THAlign::Left);
        description->font().bold = true;
        price = &addField(band, 2, "2.49", 50, 16, 46, 28, THAlign::Right);
        unit = &addField(band, 3, "per kg", 4, 22, 40, 10, THAlign::Left);
        barcode = &band.addBarcode();
        barcode->setTag(90);
        barcode->setLeft(MmToReportUnits(4));
        barcode->setTop(MmToReportUnits(34));
        barcode->setHeight(MmToReportUnits(20));
        barcode->setZoom(2);
    }

    // x, y and w are millimetres, converted here, and size is the field's font size. The slot
    // number memo starts 1.5 mm left of x and is 2 mm wide and right-aligned. For example, slot 2
    // at x 50 spans 48.5 to 50.5 mm. Both heights come from the font's height scaled by 1.4 and
    // 1.3 and passed negated.
    TMemoView &addField(TReportBand &band, int slot, const QString &text, double x, double y,
                        double w, int size, THAlign align)
    {
        TMemoView &number = band.addMemo();
        number.setText(QString::number(slot));
        number.font().name = "Arial Narrow";
        number.font().size = 5;
        number.setHAlign(THAlign::Right);
        number.setWordWrap(false);
        number.setLeft(MmToReportUnits(x - 1.5));
        number.setTop(MmToReportUnits(y));
        number.setWidth(MmToReportUnits(2));
        number.setHeight(-1.4 * number.font().height());

        TMemoView &field = band.addMemo();
        field.setTag(slot);
        field.setText(text);
        field.font().size = size;
        field.setHAlign(align);
        field.setWordWrap(false);
        field.setLeft(MmToReportUnits(x));
        field.setTop(MmToReportUnits(y));
        field.setWidth(MmToReportUnits(w));
        field.setHeight(-1.3 * field.font().height());
        return field;
    }
};

}  // namespace qv::test
