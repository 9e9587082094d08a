#pragma once

#include <QLabel>

namespace qv {

// Shows an "&" as it is.
class TsLabel : public QLabel {
    Q_OBJECT
public:
    explicit TsLabel(QWidget *owner = nullptr);
};

}  // namespace qv
