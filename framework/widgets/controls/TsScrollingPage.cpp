/*
 * Moves a page's layout into a scroll area that fills the page and takes its size hints from the
 * moved contents. wrap builds a content widget, a scroll area over it and a margin-free layout on
 * the page to hold that area. An event filter on the content passes its layout requests up to the
 * area. resizeEvent tracks whether the viewport is narrower than the content needs and, while it
 * is, both size hints add the height of the horizontal scroll bar.
 */
#include "framework/widgets/controls/TsScrollingPage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qv {

TsScrollingPage *TsScrollingPage::wrap(QWidget &page)
{
    // The content has no parent until setWidget hands it to the scroll area.
    auto *content = new QWidget;
    content->setObjectName(page.objectName() + QStringLiteral("Content"));
    // Takes the layout from the page, and its controls with it.
    content->setLayout(page.layout());
    auto *scrolling = new TsScrollingPage(*content, page);
    auto *box = new QVBoxLayout(&page);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(scrolling);
    return scrolling;
}

TsScrollingPage::TsScrollingPage(QWidget &content, QWidget &page) : QScrollArea(&page)
{
    setObjectName(page.objectName() + QStringLiteral("Scroll"));
    setFrameShape(QFrame::NoFrame);
    // Resizable, so the content stretches to the viewport's width whenever there is room.
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    content.setAutoFillBackground(false);
    setWidget(&content);
    // The filter is what lets the content's layout changes reach the page's own layout.
    content.installEventFilter(this);
}

QSize TsScrollingPage::withScrollBar(QSize content) const
{
    if (m_scrolls)
        content.rheight() += horizontalScrollBar()->sizeHint().height();
    return content;
}

QSize TsScrollingPage::sizeHint() const
{
    return withScrollBar(widget()->sizeHint());
}

QSize TsScrollingPage::minimumSizeHint() const
{
    return withScrollBar(widget()->minimumSizeHint());
}

bool TsScrollingPage::eventFilter(QObject *watched, QEvent *event)
{
    // The controls asked for other room: so does the page, and it lays them out again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(this, &request);
    }
    return QScrollArea::eventFilter(watched, event);
}

void TsScrollingPage::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // Scrolling starts once the viewport is narrower than the content's minimum width. For
    // example, a viewport 300 wide against a minimum of 360 scrolls.
    const bool scrolls = viewport()->width() < widget()->minimumSizeHint().width();
    // Geometry is updated only when the state flips, so the hints change just as the scroll bar
    // appears or goes.
    if (scrolls != m_scrolls) {
        m_scrolls = scrolls;
        updateGeometry();
    }
}

}  // namespace qv
