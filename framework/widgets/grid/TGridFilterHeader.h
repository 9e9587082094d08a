#pragma once

#include <QHeaderView>
#include <QTimer>

#include <map>
#include <vector>

class QLineEdit;

namespace qv {

// A grid's column header with a filter row under the captions: a box over each column in which
// the user types what the column's rows must hold. A value is handed on after a pause in typing,
// on Enter and when the box is left; the grid then shows back the values in force, and the boxes
// of the columns that filter are marked.
class TGridFilterHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit TGridFilterHeader(QWidget *parent);

    // The box over the column, named "edFilter" and the column; null for a column out of range.
    QLineEdit *filterBox(int column) const;
    // The column filter's values by column; their boxes are marked while the filter is active.
    void showFilter(const std::map<int, QString> &values, bool active);
    // The value typed in the column's box was not taken, for the reason given.
    void showRefused(int column, const QString &reason);

    QSize sizeHint() const override;

signals:
    void filterEdited(int column, const QString &value);

protected:
    void updateGeometries() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeBoxes();
    void placeBoxes();
    void handOn(int column);
    int rowHeight() const;

    std::vector<QLineEdit *> m_boxes;  // by column
    std::map<int, QString> m_shown;    // the values in force, by column
    QTimer m_pause;
    int m_typedColumn = -1;
};

}  // namespace qv
