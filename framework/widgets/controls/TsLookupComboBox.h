#pragma once

#include <QComboBox>

namespace qv {

// The list of choices that others may change meanwhile, such as the rows of a table on a server:
// each time the list opens it is asked for anew.
class TsLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TsLookupComboBox(QWidget *owner = nullptr) : QComboBox(owner) {}

    void showPopup() override;

signals:
    // Before the list shows: the owner fills it again.
    void listOpening();
};

}  // namespace qv
