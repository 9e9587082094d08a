#include "framework/widgets/TGridView.h"

#include "framework/db/DataSetModel.h"

namespace qv {

TGridView::TGridView(QWidget *parent) : QTableView(parent) {}

void TGridView::setDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    QAbstractItemModel *old = m_model;
    m_dataSet = dataSet;
    m_model = dataSet ? new TDataSetModel(*dataSet, this) : nullptr;
    setModel(m_model);
    delete old;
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
