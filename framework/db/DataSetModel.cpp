#include "framework/db/DataSetModel.h"

#include "framework/core/Currency.h"
#include "framework/db/FieldValue.h"
#include "framework/db/FieldConversion.h"

namespace qv {

namespace {

// A few screenfuls of a grid per block; the blocks kept cover a view's scrolling to and fro.
constexpr int DefaultBlockSize = 128;
constexpr size_t MaxBlocks = 16;

}  // namespace

TDataSetModel::TDataSetModel(TDataSet &dataSet, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet), m_blockSize(DefaultBlockSize)
{
    connect(&m_dataSet, &TDataSet::dataReset, this, &TDataSetModel::reset);
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataSet.active())
        return 0;
    if (m_rowCount < 0) {
        try {
            m_rowCount = m_dataSet.recordCount();
        } catch (const std::exception &) {
            m_rowCount = 0;
        }
    }
    return m_rowCount;
}

int TDataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet.active() ? 0 : m_dataSet.fieldCount();
}

QVariant TDataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const TRecordData *row = rowAt(index.row());
    if (!row || index.column() >= int(row->Values.size()))
        return {};
    const QVariant &value = row->Values[size_t(index.column())];
    if (role == Qt::DisplayRole)
        return FieldValueText(value);
    // Editors know numbers, not amounts.
    if (IsCurrencyValue(value))
        return value.value<Currency>().toDouble();
    return value;
}

bool TDataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const TRecordData *row = rowAt(index.row());
    if (!row)
        return false;
    // Moving the dataset resets this model, and the row with it.
    const TRecordData target = *row;
    try {
        const TRecordData *current = m_dataSet.currentRow();
        if (!current || current->RowKey != target.RowKey ||
            m_dataSet.state() == TDataSetState::Insert)
            m_dataSet.scrollTo(target);
        m_dataSet.edit();
        m_dataSet.field(index.column()).setValue(value);
        m_dataSet.post();
    } catch (const std::exception &failure) {
        emit editFailed(QString::fromUtf8(failure.what()));
        return false;
    }
    return true;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && m_dataSet.canModify() &&
        m_dataSet.field(index.column()).kind() != TFieldKind::AutoInc)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    return m_dataSet.field(section).name();
}

void TDataSetModel::setBlockSize(int rows)
{
    beginResetModel();
    m_blockSize = std::max(1, rows);
    m_blocks.clear();
    m_recentBlocks.clear();
    endResetModel();
}

void TDataSetModel::reset()
{
    beginResetModel();
    m_rowCount = -1;
    m_blocks.clear();
    m_recentBlocks.clear();
    endResetModel();
}

const TRecordData *TDataSetModel::rowAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    const std::vector<TRecordData> &rows = block(row / m_blockSize);
    const size_t offset = size_t(row % m_blockSize);
    return offset < rows.size() ? &rows[offset] : nullptr;
}

const std::vector<TRecordData> &TDataSetModel::block(int number) const
{
    const auto found = m_blocks.find(number);
    if (found != m_blocks.end()) {
        m_recentBlocks.remove(number);
        m_recentBlocks.push_front(number);
        return found->second;
    }
    std::vector<TRecordData> rows;
    try {
        rows = readBlock(number);
    } catch (const std::exception &) {
        // The view shows empty cells; the next reset reads again.
    }
    while (m_blocks.size() >= MaxBlocks) {
        m_blocks.erase(m_recentBlocks.back());
        m_recentBlocks.pop_back();
    }
    m_recentBlocks.push_front(number);
    return m_blocks.emplace(number, std::move(rows)).first->second;
}

std::vector<TRecordData> TDataSetModel::readBlock(int number) const
{
    using Request = TDataSet::TRowRequest;
    using Origin = Request::Origin;
    const int first = number * m_blockSize;
    const int count = std::min(m_blockSize, rowCount() - first);
    // A neighbour in the cache gives the place in the order; else the nearer end does.
    const auto previous = m_blocks.find(number - 1);
    if (previous != m_blocks.end() && !previous->second.empty())
        return m_dataSet.readRows({Origin::After, &previous->second.back(), false, 0, count});
    const auto following = m_blocks.find(number + 1);
    if (following != m_blocks.end() && !following->second.empty())
        return m_dataSet.readRows({Origin::Before, &following->second.front(), false, 0, count});
    if (first <= rowCount() / 2)
        return m_dataSet.readRows({Origin::Start, nullptr, false, first, count});
    return m_dataSet.readRows({Origin::End, nullptr, false, rowCount() - first - count, count});
}

}  // namespace qv
