#pragma once

#include <QFont>
#include <QRectF>
#include <QWidget>

#include <vector>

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

// A caption of the picture: its text in the user's language, the room it is drawn in (in the
// drawing's own units) and the pixel size at which it fits that room.
struct TDimensionCaption {
    QString text;
    QRectF room;
    Qt::Alignment alignment;
    int pixelSize;
};

// The picture's captions, each as large as it can be up to the picture's font size, in `font`.
std::vector<TDimensionCaption> DimensionCaptions(const QFont &font);

}  // namespace qv
