#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "framework/report/ReportBand.h"
#include "framework/report/ReportFrame.h"

namespace qv {

enum class TPageOrientation { Portrait, Landscape };

// The paper code of a paper whose size is the page's own.
inline constexpr int CustomPaperSize = 256;

// One page design. Sizes and margins are millimetres. A new page is A4 portrait with 10 mm
// margins.
class TReportPage {
public:
    explicit TReportPage(TReport &report);

    const QString &name() const { return m_name; }
    // The paper code (a Windows paper number, or CustomPaperSize), kept for the printer. A code
    // that names a standard paper (1 Letter, 9 A4...) gives the page that paper's size, in the
    // page's orientation; any other code leaves the size as it is.
    int paperSize() const { return m_paperSize; }
    void setPaperSize(int code);
    double paperWidth() const { return m_paperWidth; }
    void setPaperWidth(double mm) { m_paperWidth = mm; }
    double paperHeight() const { return m_paperHeight; }
    void setPaperHeight(double mm) { m_paperHeight = mm; }
    double leftMargin() const { return m_leftMargin; }
    void setLeftMargin(double mm) { m_leftMargin = mm; }
    double topMargin() const { return m_topMargin; }
    void setTopMargin(double mm) { m_topMargin = mm; }
    double rightMargin() const { return m_rightMargin; }
    void setRightMargin(double mm) { m_rightMargin = mm; }
    double bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(double mm) { m_bottomMargin = mm; }
    TPageOrientation orientation() const { return m_orientation; }
    // A change of orientation exchanges the width and the height and turns the margins a quarter
    // turn with the paper (to landscape: the new left margin is the old top, right the old
    // bottom, top the old right, bottom the old left).
    void setOrientation(TPageOrientation orientation);
    // The data bands fill the printable width's columns from top to bottom, one after another.
    // Fewer than 1 counts as 1.
    int columns() const { return m_columns; }
    void setColumns(int columns) { m_columns = columns; }

    // Lines around the printable area (inside the margins) of every page.
    TReportFrame &frame() { return m_frame; }
    const TReportFrame &frame() const { return m_frame; }

    TReportBand &addPageHeader();
    TReportBand &addColumnHeader();
    TMasterDataBand &addMasterData();
    TReportBand &addPageFooter();
    TReportBand &addReportSummary();
    const std::vector<std::unique_ptr<TReportBand>> &bands() const { return m_bands; }

private:
    TReportBand &addBand(TBandKind kind);

    TReport &m_report;
    QString m_name;
    int m_paperSize = 9;
    double m_paperWidth = 210;
    double m_paperHeight = 297;
    double m_leftMargin = 10;
    double m_topMargin = 10;
    double m_rightMargin = 10;
    double m_bottomMargin = 10;
    TPageOrientation m_orientation = TPageOrientation::Portrait;
    int m_columns = 1;
    TReportFrame m_frame;
    std::vector<std::unique_ptr<TReportBand>> m_bands;
};

}  // namespace qv
