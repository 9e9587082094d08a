#pragma once

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

#include "framework/widgets/reports/TDesignHistory.h"

namespace qv {

class TReportPage;
class TReportView;

// A report page as the designer shows it: the paper at a zoom, its margins and bands, and the
// objects of the bands painted by the report renderer. The user selects an object by clicking it
// or with Tab, moves it by dragging or with the arrow keys and resizes it by one of its eight
// handles or with Shift and the arrow keys. Objects are neither added nor removed here.
//
// A drag places the edges it moves on the 0.1 mm grid, the precision label formats keep. An arrow
// key moves or resizes by 1 mm, with Ctrl by one report unit (a pixel at 96 dpi).
class TReportDesignCanvas : public QWidget {
    Q_OBJECT

public:
    // The page bands stand one below the other from the top margin, page headers first, as they
    // print at the top of a page.
    TReportDesignCanvas(TReportPage &page, TDesignHistory &history, QWidget *parent = nullptr);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

    TReportView *selected() const { return m_selected; }
    // nullptr clears the selection, as does an object that cannot be selected.
    void select(TReportView *object);
    // The objects that can be selected, in the order Tab goes through them: those of the page
    // that keep a place of their own rather than follow their band's size.
    const std::vector<TReportView *> &objects() const { return m_objectOrder; }

    // Where an object is drawn, in the canvas's pixels.
    QRectF objectRectOnCanvas(const TReportView &object) const;

    // Applies a change to the selected object as one step of the history.
    void changeSelected(const std::function<void(TReportView &)> &change);

    QSize sizeHint() const override;

signals:
    void selectionChanged();
    // After the user changed an object here or through changeSelected.
    void objectChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and Shift+Tab go through the objects rather than through the window's controls.
    bool focusNextPrevChild(bool next) override;

private:
    // Edges a handle or a key moves, as flags.
    enum Edge { NoEdge = 0, LeftEdge = 1, TopEdge = 2, RightEdge = 4, BottomEdge = 8 };
    struct Placed {
        TReportView *object;
        QRectF band;  // report units from the page's top-left corner
    };
    struct Drag {
        TReportView *object;
        int edges;  // NoEdge moves the object
        QPointF start;
        TDesignObjectState before;
        bool moving;  // once the pointer went far enough from where it was pressed
    };

    double pixelsPerUnit() const;
    QPointF pageOrigin() const;
    QPointF toCanvas(const QPointF &pageUnits) const;
    const Placed *placed(const TReportView &object) const;
    std::vector<QRectF> handleRects(const QRectF &rect) const;
    static int handleEdges(int handle);
    int handleAt(const QPointF &point) const;
    TReportView *objectAt(const QPointF &point) const;
    void dragTo(const QPointF &point);
    void moveOrResizeSelected(QPointF delta, bool resize);
    void paintPage(QPainter &painter) const;
    void paintSelection(QPainter &painter) const;

    TReportPage &m_page;
    TDesignHistory &m_history;
    std::vector<Placed> m_placed;
    std::vector<TReportView *> m_objectOrder;
    std::vector<QRectF> m_bandRects;  // report units on the page
    double m_zoom = 1;
    TReportView *m_selected = nullptr;
    std::optional<Drag> m_drag;
};

}  // namespace qv
