#include "framework/widgets/grid/TGridView.h"

#include "framework/core/AppExceptions.h"
#include "framework/core/MessageBoxes.h"
#include "framework/db/DataSetModel.h"

#include <QHeaderView>

#include <utility>

namespace qv {

TGridView::TGridView(QWidget *parent) : QTableView(parent)
{
    m_readAhead.setSingleShot(true);
    // A step at a time: keys and paints come between the steps.
    connect(&m_readAhead, &QTimer::timeout, this, [this] {
        if (m_model && currentIndex().isValid() && m_model->readAhead(currentIndex().row()))
            m_readAhead.start(0);
    });
    keepRecordOnHeaderPress();
}

void TGridView::setHorizontalHeader(QHeaderView *header)
{
    QTableView::setHorizontalHeader(header);
    keepRecordOnHeaderPress();
}

void TGridView::keepRecordOnHeaderPress()
{
    // Qt connects these by name when a header is set.
    disconnect(horizontalHeader(), SIGNAL(sectionPressed(int)), this, SLOT(selectColumn(int)));
    disconnect(horizontalHeader(), SIGNAL(sectionEntered(int)), this, SLOT(_q_selectColumn(int)));
}

void TGridView::setDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    QAbstractItemModel *old = m_model;
    m_dataSet = dataSet;
    m_focusedRow = -1;
    m_model = dataSet ? new TDataSetModel(*dataSet, this) : nullptr;
    setModel(m_model);
    delete old;
    if (m_model) {
        // While the rows are read again the view focuses a row of its own choosing (its
        // handlers of the reset were connected first, so the flag spans them).
        connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { m_modelResetting = true; });
        connect(m_model, &QAbstractItemModel::modelReset, this,
                [this] { m_modelResetting = false; });
    }
    if (dataSet) {
        connect(dataSet, &TDataSet::recordChanged, this, &TGridView::focusDataSetRecord);
        // After the model's own reset, so that the row found belongs to the new rows.
        connect(dataSet, &TDataSet::dataReset, this, &TGridView::focusDataSetRecord,
                Qt::QueuedConnection);
        // The rows kept through a refresh are reset later when the number of records changed.
        connect(m_model, &QAbstractItemModel::modelReset, this, &TGridView::focusDataSetRecord,
                Qt::QueuedConnection);
    }
}

void TGridView::focusDataSetRecord()
{
    if (!m_model || !m_dataSet || !m_dataSet->active() || m_dataSet->isEmpty() ||
        m_dataSet->state() == TDataSetState::Insert)
        return;
    const int row = m_dataSet->recNo() - 1;
    if (row < 0 || row == currentIndex().row())
        return;
    const QModelIndex cell = m_model->index(row, std::max(0, currentIndex().column()));
    const bool wasFollowing = std::exchange(m_followingDataSet, true);
    selectionModel()->setCurrentIndex(
        cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_followingDataSet = wasFollowing;
    scrollTo(cell);
}

void TGridView::commitEditor()
{
    if (state() != EditingState)
        return;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TGridView::commitData(QWidget *editor)
{
    // An editor the rows let go of has nothing left to store.
    if (!editor || editor->isHidden())
        return;
    const QModelIndex cell = currentIndex();
    const int row = cell.row();
    const int column = cell.column();
    QTableView::commitData(editor);
    if (m_model && row >= 0 && currentIndex() != m_model->index(row, column)) {
        const bool wasFollowing = std::exchange(m_followingDataSet, true);
        setCurrentIndex(m_model->index(row, column));
        m_followingDataSet = wasFollowing;
    }
}

void TGridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor && editor->isHidden() ? nullptr : editor, hint);
}

void TGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // A reset of the rows loses the focus for a moment; focusing the same row again afterwards
    // is no change.
    if (!current.isValid() || current.row() == m_focusedRow)
        return;
    m_focusedRow = current.row();
    m_readAhead.start(0);
    // The rows are read again: the dataset stays where it is, and the view follows it.
    if (!m_followingDataSet && !m_modelResetting && m_model) {
        try {
            m_model->moveToRow(current.row());
        } catch (const EAbort &) {
            // The user has been told already.
            focusDataSetRecord();
            return;
        } catch (const std::exception &failure) {
            // The edit of the record left could not be posted: the focus goes back to it.
            ShowErrorBox(QString::fromUtf8(failure.what()), QString(), true);
            focusDataSetRecord();
            return;
        }
    }
    emit focusedRecordChanged();
}

void TGridView::beginUpdate()
{
    if (m_updateCount++ == 0)
        setUpdatesEnabled(false);
}

void TGridView::endUpdate()
{
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0)
        setUpdatesEnabled(true);
}

}  // namespace qv
