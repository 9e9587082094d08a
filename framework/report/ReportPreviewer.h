#pragma once

#include <memory>

#include "framework/report/ReportOptions.h"

namespace qv {

struct TPreparedReport;

// Where a prepared report is shown. The preview widget is one; builds that show their report
// talk to this, so they run without a window.
class TReportPreviewer {
public:
    virtual ~TReportPreviewer() = default;

    // Null shows nothing.
    virtual void showPreparedReport(std::shared_ptr<const TPreparedReport> report) = 0;
    virtual TZoomMode zoomMode() const = 0;
    virtual void setZoomMode(TZoomMode mode) = 0;
    // The zoom in use (in the whole-page and page-width modes, the one they give).
    virtual double zoom() const = 0;
    // Switches to the default zoom mode.
    virtual void setZoom(double zoom) = 0;
};

}  // namespace qv
