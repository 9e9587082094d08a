#pragma once

#include "framework/db/DataSet.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QTimer>

#include <list>
#include <map>
#include <vector>

namespace qv {

// The records of a dataset as rows (in the dataset's order) and its fields as columns, for item
// views. Rows are read in blocks as the view asks for them and only a few blocks are kept, so a
// view over a large table stays small. Editing a cell moves the dataset to its record, edits and
// posts it; a refused post leaves the dataset editing with the value typed and is told through
// editFailed.
class TDataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TDataSetModel(TDataSet &dataSet, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // A column's caption, kept by field name while the dataset is opened again; the field's name
    // is shown until one is given.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;

    // Rows per block read from the dataset.
    void setBlockSize(int rows);
    // Makes the row's record the dataset's current one, as focusing a row of a grid does; a
    // pending edit is posted first. False when there is no such row.
    bool moveToRow(int row);
    // One step of the reading meant for the idle time after a move: the rows of a refresh read
    // again, else one of the blocks on either side of the row's block not read yet (the one
    // below first), so that moving on from the row finds its neighbours read. One statement or
    // two a step, so that a key pressed meanwhile does not wait for them all; true while more
    // remains to be read.
    bool readAhead(int row);
    // After a refresh of the dataset the rows read stay shown until this reads them again (the
    // number of records and the current record's block; the others when next shown or read
    // ahead); it runs by itself once the events are handled. Changed rows are told, a changed
    // number of records resets the rows.
    void readRefreshedRows();

signals:
    void editFailed(const QString &message);

private:
    void reset();
    void resetRows();
    const TRecordData *rowAt(int row) const;
    const std::vector<TRecordData> &block(int number) const;
    std::vector<TRecordData> readBlock(int number) const;
    // The block's rows read from a record at a known position.
    std::vector<TRecordData> readAround(const TRecordData &known, int position, int first,
                                        int count) const;

    TDataSet &m_dataSet;
    QHash<QString, QString> m_captions;
    int m_blockSize;
    mutable int m_rowCount = -1;
    mutable std::map<int, std::vector<TRecordData>> m_blocks;
    // Block numbers, most recently used first.
    mutable std::list<int> m_recentBlocks;
    // The blocks were read before the dataset's last refresh.
    bool m_refreshPending = false;
    QTimer m_readRefreshed;
};

}  // namespace qv
