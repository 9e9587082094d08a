#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "framework/report/ReportFont.h"
#include "framework/report/ReportView.h"

namespace qv {

class TBarcodeView;
class TLineView;
class TMemoView;
class TPictureView;
class TReport;
class TReportDataSet;
class TShapeView;

enum class TBandKind { PageHeader, ColumnHeader, MasterData, PageFooter, ReportSummary };

// A band of a page and the objects on it, in the order they are painted. A page header prints at
// the top of every page and a column header below it; a page footer at the bottom of every page;
// a report summary once, after the rows of the data bands.
class TReportBand {
public:
    TReportBand(TReport &report, TBandKind kind);
    virtual ~TReportBand();
    TReportBand(const TReportBand &) = delete;
    TReportBand &operator=(const TReportBand &) = delete;

    TBandKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    // 0: as wide as the page's printable width.
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    // A stretched band grows, row by row, to hold its objects as printed (memos that grew with
    // their text among them); the objects that fill it or stand on its bottom follow it.
    bool stretched() const { return m_stretched; }
    void setStretched(bool stretched) { m_stretched = stretched; }
    // The font new memos of the band start with.
    TReportFont &font() { return m_font; }
    const TReportFont &font() const { return m_font; }

    // New objects get a name unique in the report.
    TMemoView &addMemo();
    TBarcodeView &addBarcode();
    TPictureView &addPicture();
    TShapeView &addShape();
    TLineView &addLine();
    const std::vector<std::unique_ptr<TReportView>> &objects() const { return m_objects; }

private:
    template <typename View>
    View &add(const QString &namePrefix);

    TReport &m_report;
    TBandKind m_kind;
    QString m_name;
    double m_height = 0;
    double m_width = 0;
    bool m_stretched = false;
    TReportFont m_font;
    std::vector<std::unique_ptr<TReportView>> m_objects;
};

// Prints once per row of its data set (once without one). With several columns the rows go
// across the columns, then down.
class TMasterDataBand : public TReportBand {
public:
    explicit TMasterDataBand(TReport &report) : TReportBand(report, TBandKind::MasterData) {}

    TReportDataSet *dataSet() const { return m_dataSet; }
    void setDataSet(TReportDataSet *dataSet) { m_dataSet = dataSet; }
    // Fewer than 1 counts as 1.
    int columns() const { return m_columns; }
    void setColumns(int columns) { m_columns = columns; }
    double columnWidth() const { return m_columnWidth; }
    void setColumnWidth(double width) { m_columnWidth = width; }
    double columnGap() const { return m_columnGap; }
    void setColumnGap(double gap) { m_columnGap = gap; }

private:
    TReportDataSet *m_dataSet = nullptr;
    int m_columns = 1;
    double m_columnWidth = 0;
    double m_columnGap = 0;
};

}  // namespace qv
