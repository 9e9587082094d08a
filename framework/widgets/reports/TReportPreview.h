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

    int pageCount() const;
    // The page the user is looking at: the one last gone to, or after a scroll the one that
    // shows the most of itself (the first of equals). 0 without pages.
    int currentPage() const { return m_currentPage; }
    // Scrolls the page's top to the top of the view, as far as the pages reach.
    void showPage(int index);

signals:
    // The current page, the number of pages or the zoom changed.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where the view stands: a page and how far down it the view's top lies, as a share of
    // the page's height, so a new zoom or report keeps the place.
    struct TViewPlace {
        int page = 0;
        double depth = 0;
    };

    QSizeF largestPageInUnits() const;
    double pixelsPerUnit() const;
    double pageTop(int index, double scale) const;
    TViewPlace viewPlace() const;
    // Sets the scroll bars for the pages at the zoom in use and scrolls to the place.
    void placeView(const TViewPlace &place);
    void followScroll();

    std::shared_ptr<const TPreparedReport> m_report;
    TZoomMode m_zoomMode = TZoomMode::Default;
    double m_zoom = 1;  // the zoom of the default mode
    QString m_placeholderText;
    double m_scale = 0;  // pixels per unit the scroll bars were last set for
    int m_currentPage = 0;
    bool m_placing = false;  // the scroll moves because the view is being placed
};

}  // namespace qv
