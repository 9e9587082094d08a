/*
 * Keeps the main window's preview zoom and two product settings in step: each command changes the
 * previewer and also writes the percent or the mode code, so that restore brings back the last
 * choice. The mode is stored as an int (0 for a percent, 1 whole page, 2 page width), and
 * ZoomModeFromSetting and ZoomModeSetting convert between that code and TZoomMode. The previewer
 * takes the zoom as a fraction, so 150 percent is 1.5.
 */
#include "labels/LabelZoom.h"

#include "framework/report/ReportPreviewer.h"
#include "labels/ProductSettings.h"

#include <algorithm>
#include <cmath>

namespace qv {

int ClampLabelZoom(int percent)
{
    return std::clamp(percent, MinLabelZoom, MaxLabelZoom);
}

TZoomMode ZoomModeFromSetting(int setting)
{
    switch (setting) {
        case 1:
            return TZoomMode::WholePage;
        case 2:
            return TZoomMode::PageWidth;
        default:
            return TZoomMode::Default;
    }
}

namespace {

int ZoomModeSetting(TZoomMode mode)
{
    switch (mode) {
        case TZoomMode::WholePage:
            return 1;
        case TZoomMode::PageWidth:
            return 2;
        case TZoomMode::Default:
            break;
    }
    return 0;
}

}  // namespace

int TLabelZoom::previewPercent() const
{
    // Rounds the previewer's fraction to whole percents, so a zoom of 0.876 reads as 88.
    return int(std::lround(m_preview.zoom() * 100));
}

void TLabelZoom::restore()
{
    // The stored percent is clamped and written back even when a fit mode is chosen, so a stored 5
    // becomes 10 before any later step or store reads it.
    ProductSettings.InitialLabelZoom = ClampLabelZoom(ProductSettings.InitialLabelZoom);
    const TZoomMode mode = ZoomModeFromSetting(ProductSettings.InitialLabelZoomMode);
    if (mode == TZoomMode::Default)
        m_preview.setZoom(ProductSettings.InitialLabelZoom / 100.0);
    else
        m_preview.setZoomMode(mode);
}

void TLabelZoom::zoomBy(int percentStep)
{
    // Steps are taken on whole percents, so that repeated steps never drift.
    const int percent = ClampLabelZoom(previewPercent() + percentStep);
    ProductSettings.InitialLabelZoom = percent;
    // A step always leaves a fit mode. From a whole page shown at 88 percent, zoom in gives 98
    // percent and mode 0.
    ProductSettings.InitialLabelZoomMode = 0;
    m_preview.setZoom(percent / 100.0);
}

void TLabelZoom::wholePage()
{
    ProductSettings.InitialLabelZoomMode = 1;
    m_preview.setZoomMode(TZoomMode::WholePage);
}

void TLabelZoom::pageWidth()
{
    ProductSettings.InitialLabelZoomMode = 2;
    m_preview.setZoomMode(TZoomMode::PageWidth);
}

void TLabelZoom::userZoom(int percent)
{
    percent = ClampLabelZoom(percent);
    ProductSettings.InitialLabelZoomMode = 0;
    ProductSettings.InitialLabelZoom = percent;
    m_preview.setZoom(percent / 100.0);
}

void TLabelZoom::programZoom(int percent)
{
    // Unlike userZoom, this stores nothing and leaves a fit mode as it is.
    if (m_preview.zoomMode() == TZoomMode::Default)
        m_preview.setZoom(ClampLabelZoom(percent) / 100.0);
}

void TLabelZoom::store()
{
    // Outside the default mode the stored percent is kept as it was, and only the mode code is
    // updated.
    if (m_preview.zoomMode() == TZoomMode::Default)
        ProductSettings.InitialLabelZoom = ClampLabelZoom(previewPercent());
    ProductSettings.InitialLabelZoomMode = ZoomModeSetting(m_preview.zoomMode());
}

TZoomControls TLabelZoom::sync()
{
    const TZoomMode mode = m_preview.zoomMode();
    // The mode setting is taken from the previewer, whatever set it. The percent setting is left
    // to the commands and to store.
    ProductSettings.InitialLabelZoomMode = ZoomModeSetting(mode);
    switch (mode) {
        case TZoomMode::WholePage:
            return {QString(), true, false};
        case TZoomMode::PageWidth:
            return {QString(), false, true};
        case TZoomMode::Default:
            break;
    }
    return {QString::number(previewPercent()), false, false};
}

}  // namespace qv
