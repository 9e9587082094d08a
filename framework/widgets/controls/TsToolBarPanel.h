#pragma once

#include <QFrame>

namespace qv {

// The strip at the top of a window that holds its tool bar: as high as its contents, with a
// 4-pixel border.
class TsToolBarPanel : public QFrame {
    Q_OBJECT
public:
    explicit TsToolBarPanel(QWidget *owner = nullptr);
};

}  // namespace qv
