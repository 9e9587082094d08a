#pragma once

#include "framework/report/ReportOptions.h"

#include <QString>

namespace qv {

class TReportPreviewer;

// The preview zoom of the main window, in percent, stays within these bounds.
inline constexpr int MinLabelZoom = 10;
inline constexpr int MaxLabelZoom = 1000;
int ClampLabelZoom(int percent);

// "Initial Label Zoom Mode": 1 whole page, 2 page width, anything else the zoom in percent.
TZoomMode ZoomModeFromSetting(int setting);

// What the zoom controls show: the combo's text (empty in the whole-page and page-width modes)
// and which of the two mode buttons is down.
struct TZoomControls {
    QString ComboText;
    bool WholePageDown = false;
    bool PageWidthDown = false;

    bool operator==(const TZoomControls &other) const = default;
};

// The zoom commands of the main window. Each keeps "Initial Label Zoom" and "Initial Label Zoom
// Mode" of the product settings up to date, so that every rebuild of the label shows the zoom the
// user chose.
class TLabelZoom {
public:
    explicit TLabelZoom(TReportPreviewer &preview) : m_preview(preview) {}

    // The zoom of the settings, the stored percent clamped.
    void restore();
    void zoomIn() { zoomBy(10); }
    void zoomOut() { zoomBy(-10); }
    void wholePage();
    void pageWidth();
    // A zoom the user typed or picked in the combo.
    void userZoom(int percent);
    // A zoom the program put into the combo: followed only in the default mode.
    void programZoom(int percent);
    // Before the window closes: the zoom in percent is kept only in the default mode.
    void store();
    // The controls for the preview's zoom as it now stands; the mode setting follows the preview.
    TZoomControls sync();

private:
    void zoomBy(int percentStep);
    int previewPercent() const;

    TReportPreviewer &m_preview;
};

}  // namespace qv
