#pragma once

#include <QStringList>
#include <QTableView>
#include <QTimer>

namespace qv {

class TDataSet;
class TDataSetModel;

// A grid view over a dataset: its records as rows, its fields as columns. The key field names
// say which fields identify a record, so a window can find the focused record again.
class TGridView : public QTableView {
    Q_OBJECT
public:
    explicit TGridView(QWidget *parent = nullptr);

    // Hides the table view's own, so that every header the grid gets leaves the record alone.
    void setHorizontalHeader(QHeaderView *header);

    void setDataSet(TDataSet *dataSet);
    TDataSet *dataSet() const { return m_dataSet; }

    // Names separated by ";".
    const QString &keyFieldNames() const { return m_keyFieldNames; }
    void setKeyFieldNames(const QString &names) { m_keyFieldNames = names; }

    // Counted: the view paints again when every begin is matched by an end; an end without a
    // begin changes nothing.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateCount > 0; }

    // Focuses the row of the dataset's current record.
    void focusDataSetRecord();
    // What is being typed in a cell goes into that cell's record, and the cell's editor closes.
    void commitEditor();

signals:
    // Another row holds the focus; the dataset stands on its record.
    void focusedRecordChanged();

protected:
    // The next row focused is announced even when it is the row focused now: it holds another
    // record.
    void forgetFocusedRow() { m_focusedRow = -1; }
    // A row the user focuses becomes the dataset's current record.
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // Storing a cell resets the rows, which lets go of its editor and of the focus: the focus
    // stays on the cell, and the key that ended the edit (Tab, Enter) still moves on from it.
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // A table view selects the column of a pressed header, which makes the column's cell in the
    // top row current: another record. Here the header orders and filters only.
    void keepRecordOnHeaderPress();

    bool m_followingDataSet = false;
    bool m_modelResetting = false;
    int m_focusedRow = -1;
    TDataSet *m_dataSet = nullptr;
    TDataSetModel *m_model = nullptr;
    QString m_keyFieldNames;
    int m_updateCount = 0;
    // Once a move is shown, the rows beyond the focused row's block are read while the user
    // looks: the next moves then find them read.
    QTimer m_readAhead;
};

}  // namespace qv
