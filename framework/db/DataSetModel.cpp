/*
 * The model serves a dataset's records to item views in blocks of m_blockSize rows, cached in
 * m_blocks, with m_recentBlocks ordering them by use so that no more than MaxBlocks stay. rowCount
 * caches the record count until resetRows clears it. data, setData and moveToRow reach rows
 * through rowAt, which loads blocks on demand through block, readBlock and readAround. A dataset
 * reset during a refresh is deferred to a zero-length single-shot timer: readRefreshedRows then
 * rereads only the current block and reports the other cached blocks through dataChanged instead
 * of resetting the model.
 */
#include "framework/db/DataSetModel.h"

#include "framework/core/Currency.h"
#include "framework/db/FieldConversion.h"
#include "framework/db/FieldValue.h"

#include <algorithm>

namespace qv {

namespace {

// A few screenfuls of a grid per block; the blocks kept cover a view's scrolling to and fro.
constexpr int DefaultBlockSize = 128;
// With DefaultBlockSize this keeps at most 16 × 128 = 2048 rows; block evicts the least recently
// used block beyond that.
constexpr size_t MaxBlocks = 16;

}  // namespace

TDataSetModel::TDataSetModel(TDataSet &dataSet, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet), m_blockSize(DefaultBlockSize)
{
    // reset decides whether a dataset reset clears the rows now or defers the rereading.
    connect(&m_dataSet, &TDataSet::dataReset, this, &TDataSetModel::reset);
    // Single-shot, so start(0) in reset runs readRefreshedRows once, after the pending events are
    // handled.
    m_readRefreshed.setSingleShot(true);
    connect(&m_readRefreshed, &QTimer::timeout, this, &TDataSetModel::readRefreshedRows);
}

int TDataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataSet.active())
        return 0;
    // -1 means not counted yet; recordCount may query the database, so the count is kept until
    // resetRows sets -1 again, and a failed count stays 0 until then.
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
    // The row is null when its block read failed or came back shorter than expected.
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
        // The dataset is moved only when it sits on another record or is inserting; rowAt's
        // pointer is not used past here, since scrolling clears m_blocks.
        const TRecordData *current = m_dataSet.currentRow();
        if (!current || current->RowKey != target.RowKey ||
            m_dataSet.state() == TDataSetState::Insert)
            m_dataSet.scrollTo(target);
        m_dataSet.edit();
        TField &field = m_dataSet.field(index.column());
        // A refusal names the field by what the column shows.
        field.setDisplayLabel(headerData(index.column(), Qt::Horizontal).toString());
        field.setValue(value);
        m_dataSet.post();
    } catch (const std::exception &failure) {
        // The dataset is not cancelled here; returning false tells the view the value was not
        // taken.
        emit editFailed(QString::fromUtf8(failure.what()));
        return false;
    }
    return true;
}

bool TDataSetModel::moveToRow(int row)
{
    const TRecordData *target = rowAt(row);
    if (!target)
        return false;
    const TRecordData *current = m_dataSet.currentRow();
    if (current && current->RowKey == target->RowKey && m_dataSet.state() != TDataSetState::Insert)
        return true;
    // Copied because either scroll resets this model and frees the block that target points into.
    const TRecordData copy = *target;
    // A row read since the last read from scratch is the record as stored while nothing changed;
    // else (an edit to post first, a refresh whose rows are still to be read again, a change) it
    // is read again.
    if (m_dataSet.state() == TDataSetState::Browse && !m_dataSet.fetchAll() && !m_refreshPending &&
        m_dataSet.unchangedSinceRead())
        m_dataSet.scrollToRead(copy, row);
    else
        m_dataSet.scrollTo(copy);
    return true;
}

bool TDataSetModel::readAhead(int row)
{
    // A pending refresh takes this step; true asks for another step, since neighbours may still be
    // unread.
    if (m_refreshPending) {
        readRefreshedRows();
        return true;
    }
    if (row < 0 || row >= rowCount())
        return false;
    // Row 300 with blocks of 128 is in block 2; block 3 is checked first, then block 1.
    const int number = row / m_blockSize;
    std::vector<int> unread;
    for (const int beside : {number + 1, number - 1}) {
        // Blocks past the last row are skipped: with 300 rows, block 3 would start at 384.
        if (beside >= 0 && beside * m_blockSize < rowCount() && !m_blocks.contains(beside))
            unread.push_back(beside);
    }
    if (unread.empty())
        return false;
    block(unread.front());
    return unread.size() > 1;
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Cells are editable only when the dataset allows changes and the field is not AutoInc.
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
    // Captions are keyed by field name, so a column keeps its caption while its field keeps its
    // name.
    const QString caption = m_captions.value(m_dataSet.field(section).name());
    return caption.isEmpty() ? m_dataSet.field(section).name() : caption;
}

bool TDataSetModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                                  int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) ||
        section < 0 || section >= columnCount())
        return false;
    m_captions.insert(m_dataSet.field(section).name(), value.toString());
    emit headerDataChanged(orientation, section, section);
    return true;
}

void TDataSetModel::setBlockSize(int rows)
{
    beginResetModel();
    // At least one row per block, since row numbers are divided by m_blockSize.
    m_blockSize = std::max(1, rows);
    m_refreshPending = false;
    m_blocks.clear();
    m_recentBlocks.clear();
    endResetModel();
}

void TDataSetModel::reset()
{
    // A window refreshes its tables on every move: the move shows the rows read and they are
    // read again right after it.
    if (m_dataSet.m_refreshing && m_rowCount >= 0 && !m_blocks.empty()) {
        m_refreshPending = true;
        m_readRefreshed.start(0);
        return;
    }
    resetRows();
}

void TDataSetModel::readRefreshedRows()
{
    // Also reached from readAhead, and after resetRows has cleared the flag.
    if (!m_refreshPending)
        return;
    m_refreshPending = false;
    // A failed count stays -1, which differs from a counted m_rowCount, so the rows are reset.
    int count = -1;
    try {
        count = m_dataSet.active() ? m_dataSet.recordCount() : 0;
    } catch (const std::exception &) {
        // Read again from scratch.
    }
    if (count != m_rowCount || m_blocks.empty()) {
        resetRows();
        return;
    }
    int position = -1;
    m_dataSet.positionedRow(position);
    // Position 300 gives block 2; with no known position, the lowest cached block stands in.
    const int current = position >= 0 ? position / m_blockSize : m_blocks.begin()->first;
    std::map<int, std::vector<TRecordData>> before;
    // m_blocks is emptied so that block(current) reads from the dataset instead of returning the
    // old rows.
    std::swap(before, m_blocks);
    m_recentBlocks.clear();
    const auto sameRows = [](const std::vector<TRecordData> &a, const std::vector<TRecordData> &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const TRecordData &x, const TRecordData &y) {
                              return x.RowKey == y.RowKey && x.Values == y.Values;
                          });
    };
    // Only the current record's block is read again now: the others are read when next shown,
    // which their change tells the view.
    for (const auto &[number, rows] : before) {
        // Only the current block is reread and compared, by key and values; unchanged, it needs no
        // report.
        if (number == current && sameRows(block(number), rows))
            continue;
        const int first = number * m_blockSize;
        // The range stops at the last row: with 300 rows, block 2 covers rows 256 to 299.
        const int last = std::min(first + m_blockSize, rowCount()) - 1;
        if (first <= last)
            emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    }
}

void TDataSetModel::resetRows()
{
    m_refreshPending = false;
    // Stopping the timer keeps a queued readRefreshedRows from running on the cleared rows.
    m_readRefreshed.stop();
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
    // A failed or short block gives null for rows beyond what it holds.
    return offset < rows.size() ? &rows[offset] : nullptr;
}

const std::vector<TRecordData> &TDataSetModel::block(int number) const
{
    const auto found = m_blocks.find(number);
    if (found != m_blocks.end()) {
        // The block moves to the front of the use order; the list holds at most MaxBlocks numbers.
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
    // Blocks are evicted before the new one is added; the least recently used is at the back.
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
    // The last block is cut to the rows left: with 300 rows, block 2 starts at 256 and reads 44.
    const int count = std::min(m_blockSize, rowCount() - first);
    // A neighbour in the cache gives the place in the order; else the nearer end does.
    const auto previous = m_blocks.find(number - 1);
    // Reading on from the neighbour's edge record continues the order without passing over any
    // record.
    if (previous != m_blocks.end() && !previous->second.empty())
        return m_dataSet.readRows({Origin::After, &previous->second.back(), false, 0, count});
    const auto following = m_blocks.find(number + 1);
    if (following != m_blocks.end() && !following->second.empty())
        return m_dataSet.readRows({Origin::Before, &following->second.front(), false, 0, count});
    // Else the nearest of the start, the end and a record whose place the dataset knows (after
    // a search, the found one) gives it: what lies between is passed over, record by record.
    const int fromEnd = rowCount() - first - count;
    int position = -1;
    const TRecordData *known = m_dataSet.positionedRow(position);
    if (known) {
        // Records to pass over between the known record and the block: 0 when it lies inside the
        // block.
        const int between = position < first            ? first - position - 1
                            : position >= first + count ? position - first - count
                                                        : 0;
        // The known record wins only when it needs fewer records passed over than the nearer end.
        if (between < std::min(first, fromEnd))
            return readAround(*known, position, first, count);
    }
    // On a tie, the read starts from the start.
    if (first <= fromEnd)
        return m_dataSet.readRows({Origin::Start, nullptr, false, first, count});
    return m_dataSet.readRows({Origin::End, nullptr, false, fromEnd, count});
}

std::vector<TRecordData> TDataSetModel::readAround(const TRecordData &known, int position,
                                                   int first, int count) const
{
    using Origin = TDataSet::TRowRequest::Origin;
    // Known record before the block: position 100 with first 256 passes over 155 records, then
    // reads count.
    if (position < first)
        return m_dataSet.readRows({Origin::After, &known, false, first - position - 1, count});
    if (position >= first + count)
        return m_dataSet.readRows({Origin::Before, &known, false, position - first - count, count});
    // Known record inside the block: the rows before it are read backwards, then it and the rows
    // after it. With first 256, count 128 and position 300, that is 44 rows, then 84.
    std::vector<TRecordData> rows;
    if (position > first)
        rows = m_dataSet.readRows({Origin::Before, &known, false, 0, position - first});
    std::vector<TRecordData> rest =
        m_dataSet.readRows({Origin::After, &known, true, 0, first + count - position});
    rows.insert(rows.end(), std::make_move_iterator(rest.begin()),
                std::make_move_iterator(rest.end()));
    return rows;
}

}  // namespace qv
