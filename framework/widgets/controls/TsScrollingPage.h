#pragma once

#include <QScrollArea>

namespace qv {

// A page whose controls scroll where the window cannot give them the room they need (a large form
// scale on a small screen) rather than being squeezed until their texts are cut. It asks for the
// room of its controls, and for the height of its scroll bar while that shows; it paints no
// background of its own.
class TsScrollingPage : public QScrollArea {
    Q_OBJECT
public:
    // Moves what `page` holds, its layout and controls, into a scrolling page that fills it.
    static TsScrollingPage *wrap(QWidget &page);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit TsScrollingPage(QWidget &content, QWidget &page);

    QSize withScrollBar(QSize content) const;

    bool m_scrolls = false;
};

}  // namespace qv
