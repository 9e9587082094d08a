#pragma once

#include <QWidget>

namespace qv {

// The format editor's explanatory picture of a label sheet: which of the page's measures is the
// margin, the layout of one label, the pitch from label to label, the paper and the cells. Drawn
// in the window's colours and the user's language, stretched to the room it is given.
class TLabelDimensionPicture : public QWidget {
    Q_OBJECT
public:
    explicit TLabelDimensionPicture(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace qv
