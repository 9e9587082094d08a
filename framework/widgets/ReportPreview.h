#pragma once

#include <QAbstractScrollArea>

#include <memory>

#include "framework/report/ReportPreviewer.h"

namespace qv {

// Shows the pages of a prepared report one below the other, zoomed by the zoom mode: the set
// zoom, the whole page in the window, or the page's width across the window.
class TReportPreview : public QAbstractScrollArea, public TReportPreviewer {
    Q_OBJECT

public:
    explicit TReportPreview(QWidget *parent = nullptr);

    void showPreparedReport(std::shared_ptr<const TPreparedReport> report) override;
    std::shared_ptr<const TPreparedReport> preparedReport() const { return m_report; }
    TZoomMode zoomMode() const override { return m_zoomMode; }
    void setZoomMode(TZoomMode mode) override;
    double zoom() const override;
    void setZoom(double zoom) override;
    // The text shown in the middle of the preview while it shows no report, such as why there is
    // none; empty shows nothing.
    const QString &placeholderText() const { return m_placeholderText; }
    void setPlaceholderText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QSizeF largestPageInUnits() const;
    double pixelsPerUnit() const;
    void updateScrollBars();

    std::shared_ptr<const TPreparedReport> m_report;
    TZoomMode m_zoomMode = TZoomMode::Default;
    double m_zoom = 1;  // the zoom of the default mode
    QString m_placeholderText;
};

}  // namespace qv
