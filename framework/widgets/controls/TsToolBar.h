#pragma once

#include <QToolBar>

namespace qv {

// Button captions under their icons.
class TsToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit TsToolBar(QWidget *owner = nullptr);
};

}  // namespace qv
