/*
 * Implements the windowed record cursor declared in DataSet.h. open builds the fields from
 * openCursor and reads a first window into the deque m_rows; every later read goes through the
 * subclass's readRows, with a limit taken from the window-size helpers, or 0 when fetching all.
 * Moves pass through scroll, which first posts or drops a pending edit, then runs BeforeScroll,
 * the move, the record notification and AfterScroll. Edits are staged in each TField's m_value
 * until post hands them to writeRow and reads the window again around the stored record.
 * Notifications made while controls are disabled collapse into one dataReset.
 */
#include "framework/db/DataSet.h"

#include "framework/core/AppExceptions.h"
#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/FieldValue.h"

#include <QScopeGuard>

#include <utility>

namespace qv {

namespace {

// The most records one read brings; the window holds up to twice as many.
constexpr int DefaultWindowSize = 512;
// Opening reads a screenful of a grid at once.
constexpr int FirstWindowSize = 64;
// A move to one record (last, a search, a post) reads that record alone; reading on from there
// starts with this many, and each further read in a row brings eight times the one before, so
// that a long scroll needs few reads and reads little beyond where it stops.
constexpr int NextWindowSize = 16;
constexpr int WindowGrowth = 8;

}  // namespace

TDataSet::TDataSet(QObject *parent) : QObject(parent), m_windowSize(DefaultWindowSize) {}

TDataSet::~TDataSet() = default;

void TDataSet::open()
{
    if (active())
        return;
    // openCursor may throw before anything here has changed. When the definitions match, the
    // existing TField objects are kept, so pointers to them stay valid across a close and reopen.
    std::vector<TFieldDef> definitions = openCursor();
    bool sameFields = definitions.size() == m_fields.size();
    for (size_t i = 0; sameFields && i < definitions.size(); ++i)
        sameFields = m_fields[i]->definition() == definitions[i];
    if (!sameFields) {
        m_fields.clear();
        m_fieldsByName.clear();
        for (size_t i = 0; i < definitions.size(); ++i) {
            m_fields.push_back(std::make_unique<TField>(definitions[i], this, int(i)));
            // The first of two names that differ in case only is the one found.
            m_fieldsByName.try_emplace(definitions[i].Name.toCaseFolded(), m_fields.back().get());
        }
    }
    forgetPositions();
    m_state = TDataSetState::Browse;
    // The mark is taken before reading, so a change made during the read makes the next refresh
    // differ from it.
    m_refreshMark = changeMark();
    // A failed first read leaves the dataset inactive with its cursor closed; the fields built
    // above stay.
    try {
        loadFromStart(firstWindowSize());
    } catch (...) {
        m_state = TDataSetState::Inactive;
        closeCursor();
        throw;
    }
    m_bof = true;
    m_eof = m_rows.empty();
    notifyStateChanged();
    notifyDataReset();
    if (AfterOpen)
        AfterOpen(*this);
    // AfterScroll runs only when there is a current record.
    if (!m_rows.empty() && AfterScroll)
        AfterScroll(*this);
}

void TDataSet::close()
{
    if (!active())
        return;
    if (BeforeClose)
        BeforeClose(*this);
    // A throwing BeforeClose stops the close before any of this.
    m_state = TDataSetState::Inactive;
    m_modified = false;
    clearWindow();
    m_bof = m_eof = true;
    forgetPositions();
    closeCursor();
    notifyStateChanged();
    notifyDataReset();
}

void TDataSet::closeFromDestructor() noexcept
{
    try {
        close();
    } catch (const std::exception &error) {
        qWarning("Closing a dataset that is being destroyed failed: %s", error.what());
    } catch (...) {
        qWarning("Closing a dataset that is being destroyed failed.");
    }
}

void TDataSet::checkActive() const
{
    if (!active())
        throw EDatabaseError(_("Cannot perform this operation on a closed dataset."));
}

void TDataSet::first()
{
    // Going back to the first record mostly starts a walk through the records: a whole window
    // at once saves the reads that growing from a screenful would take.
    scroll([this] {
        // With the default sizes this reads 512 records; with fetchAll it reads all of them.
        loadFromStart(wholeWindow());
        m_bof = true;
        m_eof = m_rows.empty();
    });
}

void TDataSet::last()
{
    scroll([this] {
        // Only the last record is read; bof is true only when the dataset turns out empty.
        loadFromEnd(oneRecord());
        m_eof = true;
        m_bof = m_rows.empty();
    });
}

void TDataSet::next()
{
    moveBy(1);
}

void TDataSet::prior()
{
    moveBy(-1);
}

void TDataSet::moveBy(int distance)
{
    checkActive();
    checkBrowseMode();
    // A zero distance still posts or drops a pending edit through checkBrowseMode, but it runs no
    // scroll events.
    if (distance == 0)
        return;
    scroll([this, distance] {
        // At eof a forward move reads nothing, yet the scroll events still run.
        if (distance > 0 && !m_eof)
            stepForward(distance);
        else if (distance < 0 && !m_bof)
            stepBackward(-distance);
    });
}

QVariant TDataSet::lastValue(const QString &fieldName)
{
    checkActive();
    const TField &wanted = fieldByName(fieldName);
    // This is a separate read of one record from the end; the window and the current record are
    // left alone.
    const std::vector<TRecordData> rows =
        readRows({TRowRequest::Origin::End, nullptr, false, 0, 1});
    return rows.empty() ? QVariant() : rows.back().Values[size_t(wanted.m_index)];
}

bool TDataSet::isEmpty() const
{
    return m_rows.empty();
}

int TDataSet::recordCount()
{
    checkActive();
    if (!m_recordCount)
        m_recordCount =
            m_rowsFromStart && m_rowsToEnd ? int(m_rows.size()) : countRows(nullptr, nullptr);
    return *m_recordCount;
}

int TDataSet::recNo()
{
    if (m_state == TDataSetState::Insert)
        return -1;
    if (!active() || m_current < 0)
        return 0;
    const TRecordData &row = m_rows[size_t(m_current)];
    // The window's first position comes from one count. Example: current index 3 with positionOf
    // giving 103 makes m_firstPosition 100, and 104 is returned.
    if (m_firstPosition < 0)
        m_firstPosition = positionOf(row) - m_current;
    const int position = m_firstPosition + m_current;
    if (!m_lastPositioned || m_lastPositioned->Position != position ||
        m_lastPositioned->Row.RowKey != row.RowKey)
        m_lastPositioned = TPositionedRecord{row, position};
    return position + 1;
}

int TDataSet::positionOf(const TRecordData &row)
{
    // Example: the known record is at 50. A row 7 records after it counts 7, giving 57. A row
    // before it counts 0 here, then 4 in the other direction, giving 46. The known row itself
    // counts 0 both ways and gives 50.
    if (!m_lastPositioned)
        return countRows(nullptr, &row);
    // One count is empty: the one that would run backwards.
    const TPositionedRecord &known = *m_lastPositioned;
    const int after = countRows(&known.Row, &row);
    if (after > 0)
        return known.Position + after;
    return known.Position - countRows(&row, &known.Row);
}

void TDataSet::forgetPositions()
{
    m_recordCount.reset();
    m_lastPositioned.reset();
}

void TDataSet::refresh()
{
    checkActive();
    checkBrowseMode();
    // Everything held was read at or after that moment, so with nothing changed since, reading
    // again would bring the same records.
    const std::optional<TChangeMark> mark = changeMark();
    // Without a mark (changeMark none) every refresh reads again.
    if (mark && mark == m_refreshMark)
        return;
    m_refreshing = true;
    // The guard clears m_refreshing also when reload throws. The mark is stored only after a
    // successful reload.
    const auto refreshed = qScopeGuard([this] { m_refreshing = false; });
    reload();
    m_refreshMark = mark;
}

TField &TDataSet::field(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw EDatabaseError(Format(_("Field index %d out of range."), {index}));
    return *m_fields[index];
}

TField &TDataSet::fieldByName(const QString &name) const
{
    if (TField *found = findField(name))
        return *found;
    throw EDatabaseError(Format(_("Field '%s' not found."), {name}));
}

TField *TDataSet::findField(const QString &name) const
{
    const auto found = m_fieldsByName.find(name.toCaseFolded());
    return found == m_fieldsByName.end() ? nullptr : found->second;
}

void TDataSet::edit()
{
    checkActive();
    // A dataset already in edit or insert is left as it is.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        return;
    if (m_rows.empty()) {
        insert();
        return;
    }
    if (!canModify())
        throw EDatabaseError(_("Cannot modify a read-only dataset."));
    const TRecordData &row = m_rows[size_t(m_current)];
    // The current row's values are copied into the fields, where the edit is staged; the row
    // itself stays as read until the post.
    for (size_t i = 0; i < m_fields.size(); ++i) m_fields[i]->m_value = row.Values[i];
    setState(TDataSetState::Edit);
}

void TDataSet::append()
{
    insert();
}

void TDataSet::insert()
{
    checkActive();
    checkBrowseMode();
    if (!canModify())
        throw EDatabaseError(_("Cannot modify a read-only dataset."));
    // Insert runs the scroll events itself: a throwing BeforeScroll stops it before the state
    // changes.
    if (BeforeScroll)
        BeforeScroll(*this);
    startInsert();
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::startInsert()
{
    m_state = TDataSetState::Insert;
    for (const auto &field : m_fields) {
        const TFieldDef &definition = field->definition();
        // AutoInc fields start null; every other field starts with its default, fitted to the
        // field's definition.
        field->m_value = definition.Kind == TFieldKind::AutoInc
                             ? QVariant()
                             : FitFieldValue(definition.Default, definition);
    }
    notifyStateChanged();
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        // A throwing OnNewRecord returns the dataset to Browse; fieldValue then reads the current
        // row again instead of the staged values.
        m_state = TDataSetState::Browse;
        m_modified = false;
        notifyStateChanged();
        throw;
    }
    // Cleared after OnNewRecord, so values that the handler sets do not count as changes: an
    // insert left untouched is dropped by checkBrowseMode instead of posted.
    m_modified = false;
    notifyRecordChanged();
}

void TDataSet::refuseUpdate(const QString &reason)
{
    // Only the first refusal is kept.
    if (!m_updateRefusal)
        m_updateRefusal = reason;
}

void TDataSet::takeTyping()
{
    // Refusals made by handlers of updateRecord are collected here; the exchange clears them, so
    // updateRefused is false again once this returns.
    m_updateRefusal.reset();
    emit updateRecord();
    if (std::optional<QString> refusal = std::exchange(m_updateRefusal, std::nullopt))
        throw EDatabaseError(*refusal, TDatabaseFailure::Abandoned);
}

void TDataSet::post()
{
    checkActive();
    // The editors' typing is taken before the state check, so text that has not been written yet
    // still reaches the fields.
    takeTyping();
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        throw EDatabaseError(_("The dataset is not in edit or insert mode."));
    if (BeforePost)
        BeforePost(*this);
    // The stored record is read again only for an edit, and only when a handler is set to answer.
    if (m_state == TDataSetState::Edit && OnStoredRecordChanged && !settleStoredChange())
        return;
    std::vector<QVariant> values;
    values.reserve(m_fields.size());
    for (const auto &field : m_fields) {
        // AutoInc fields are exempt from the required check.
        if (field->definition().Required && field->isNull() && field->kind() != TFieldKind::AutoInc)
            throw EDatabaseError(
                Format(_("Field '%s' must have a value."), {field->displayName()}));
        values.push_back(field->m_value);
    }
    // For an edit, the original is the current row: as read, or as replaced by settleStoredChange
    // under SaveOver.
    const TRecordData stored =
        writeRow(m_state == TDataSetState::Edit ? currentRow() : nullptr, values);
    m_state = TDataSetState::Browse;
    m_modified = false;
    forgetPositions();
    // The window is read again at the stored record, or at the last record when that one no longer
    // appears.
    loadAtOrEnd(stored);
    m_bof = m_eof = m_rows.empty();
    notifyStateChanged();
    notifyDataReset();
    if (AfterPost)
        AfterPost(*this);
}

bool TDataSet::settleStoredChange()
{
    std::optional<TRecordData> stored = readStoredRow(m_rows[size_t(m_current)]);
    // A record that is gone, or that cannot be read, goes on to the write, as does one stored
    // unchanged.
    if (!stored || stored->Values == m_rows[size_t(m_current)].Values)
        return true;
    switch (OnStoredRecordChanged(*this)) {
        case TStoredChangeAnswer::KeepStored:
            // The row takes the stored values and the edit is cancelled; false makes post return
            // without writing or AfterPost.
            m_rows[size_t(m_current)] = std::move(*stored);
            cancel();
            // The rows shown read the record again.
            notifyDataReset();
            return false;
        case TStoredChangeAnswer::Reload: {
            const TRecordData &began = m_rows[size_t(m_current)];
            // A field still holding the value it began with takes the stored value; a field
            // changed here keeps its edit. Example: A began 5, was typed 7 and is stored 6, so it
            // stays 7; B began 1, is untouched and is stored 2, so it becomes 2. The dataset stays
            // in Edit.
            for (size_t i = 0; i < m_fields.size(); ++i)
                if (m_fields[i]->m_value == began.Values[i])
                    m_fields[i]->m_value = stored->Values[i];
            m_rows[size_t(m_current)] = std::move(*stored);
            notifyDataReset();
            throw EAbort(QStringLiteral("The record was reloaded to be checked and posted again."));
        }
        case TStoredChangeAnswer::SaveOver:
            // The write stores every field that differs from the record as stored.
            m_rows[size_t(m_current)] = std::move(*stored);
            return true;
        case TStoredChangeAnswer::Stop:
            break;
    }
    // Stop, or any other answer, ends the post here.
    throw EAbort(QStringLiteral("The post was stopped."));
}

void TDataSet::cancel()
{
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    // The staged values are not reset; in Browse, fieldValue reads the current row.
    m_state = TDataSetState::Browse;
    m_modified = false;
    notifyStateChanged();
    notifyRecordChanged();
    if (AfterCancel)
        AfterCancel(*this);
}

void TDataSet::deleteRecord()
{
    checkActive();
    // Deleting an unposted insert only drops it.
    if (m_state == TDataSetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw EDatabaseError(_("Cannot perform this operation on an empty dataset."));
    if (!canModify())
        throw EDatabaseError(_("Cannot modify a read-only dataset."));
    if (BeforeScroll)
        BeforeScroll(*this);
    // Copied because the erase below removes it, while the read that follows needs it as an
    // anchor.
    const TRecordData deleted = m_rows[m_current];
    deleteRow(deleted);
    // Only Edit can be the case here, since Insert returned above.
    const bool wasEditing = m_state != TDataSetState::Browse;
    m_state = TDataSetState::Browse;
    m_modified = false;
    forgetPositions();
    // The next record takes the deleted one's place; after the last one, the one before it.
    m_rows.erase(m_rows.begin() + m_current);
    // The window ran out at the erased place: the records after the deleted one are read with it
    // as the anchor.
    if (m_current >= int(m_rows.size()) && !m_rowsToEnd) {
        const int limit = nextWindowSize();
        appendRows(readRows({TRowRequest::Origin::After, &deleted, false, 0, limit}), limit);
        trimWindow();
    }
    // There is still nothing after it: with an empty window not known to begin at the start, the
    // last record is read; otherwise the window's last record becomes current, or none when the
    // window is empty.
    if (m_current >= int(m_rows.size())) {
        if (m_rows.empty() && !m_rowsFromStart)
            loadFromEnd(oneRecord());
        else
            m_current = int(m_rows.size()) - 1;
    }
    m_bof = m_eof = m_rows.empty();
    if (wasEditing)
        notifyStateChanged();
    notifyDataReset();
    if (AfterDelete)
        AfterDelete(*this);
    if (AfterScroll)
        AfterScroll(*this);
}

bool TDataSet::locate(const QString &fieldNames, const QVariantList &values, TLocateOptions options)
{
    checkActive();
    checkBrowseMode();
    QStringList names;
    // Names are trimmed and resolved through fieldByName, so an unknown name throws and each name
    // gets the field's own spelling.
    for (const QString &name : fieldNames.split(u';', Qt::SkipEmptyParts))
        names.append(fieldByName(name.trimmed()).name());
    if (names.isEmpty() || names.size() != values.size())
        throw EDatabaseError(_("Locate needs one value for each field."));
    std::optional<TRecordData> found = locateRow(names, values, options);
    if (!found)
        return false;
    std::vector<TRecordData> rows;
    rows.push_back(std::move(*found));
    // With a limit of 1, a single row is not taken as the end, so moving on from the found record
    // reads further.
    scrollToRows(std::move(rows), 1);
    return true;
}

void TDataSet::disableControls()
{
    ++m_controlsDisabled;
}

void TDataSet::enableControls()
{
    // An enable without a matching disable is ignored.
    if (m_controlsDisabled == 0)
        return;
    // Every notification deferred meanwhile is told as this one dataReset.
    if (--m_controlsDisabled == 0 && m_pendingReset) {
        m_pendingReset = false;
        emit dataReset();
    }
}

// These defaults are for datasets that cannot modify.
TRecordData TDataSet::writeRow(const TRecordData *, const std::vector<QVariant> &)
{
    throw EDatabaseError(_("Cannot modify a read-only dataset."));
}

void TDataSet::deleteRow(const TRecordData &)
{
    throw EDatabaseError(_("Cannot modify a read-only dataset."));
}

std::optional<TRecordData> TDataSet::readStoredRow(const TRecordData &)
{
    return std::nullopt;
}

void TDataSet::setWindowSize(int records)
{
    // The size is never below one record.
    m_windowSize = std::max(1, records);
}

void TDataSet::setFetchAll(bool all)
{
    if (m_fetchAll == all)
        return;
    m_fetchAll = all;
    // On an active dataset, switching reads again; a pending edit is posted or dropped first.
    if (active()) {
        checkBrowseMode();
        reload();
    }
}

void TDataSet::checkBrowseMode()
{
    // A refusal throws here and leaves the edit as it is.
    takeTyping();
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        return;
    // Changed edits are posted; an untouched edit or insert is dropped.
    if (m_modified)
        post();
    else
        cancel();
}

void TDataSet::scrollTo(const TRecordData &row)
{
    // row is held by reference, so the caller's record has to outlive the move.
    scroll([this, &row] {
        loadAtOrEnd(row);
        m_bof = m_eof = m_rows.empty();
    });
}

void TDataSet::scrollToRows(std::vector<TRecordData> rows, int limit)
{
    scroll([this, &rows, limit] {
        clearWindow();
        appendRows(std::move(rows), limit);
        m_current = m_rows.empty() ? -1 : 0;
        m_bof = m_eof = m_rows.empty();
    });
}

bool TDataSet::unchangedSinceRead() const
{
    const std::optional<TChangeMark> mark = changeMark();
    return mark && mark == m_refreshMark;
}

void TDataSet::scrollToRead(const TRecordData &row, int position)
{
    scroll([this, &row, position] {
        clearWindow();
        appendRows({row}, 1);
        m_current = 0;
        // The caller supplies the position, so recNo needs no count.
        m_firstPosition = position;
        m_bof = m_eof = false;
    });
}

void TDataSet::reload()
{
    forgetPositions();
    if (const TRecordData *row = currentRow())
        loadAtOrEnd(TRecordData(*row));
    else
        loadFromStart(firstWindowSize());
    m_bof = m_eof = m_rows.empty();
    notifyDataReset();
}

void TDataSet::restart()
{
    forgetPositions();
    first();
    // first tells only recordChanged; the reset is told here.
    notifyDataReset();
}

const TRecordData *TDataSet::currentRow() const
{
    return m_current >= 0 && m_current < int(m_rows.size()) ? &m_rows[m_current] : nullptr;
}

const TRecordData *TDataSet::positionedRow(int &position) const
{
    // The window's position is used first; failing that, the record that recNo last answered for.
    if (m_current >= 0 && m_firstPosition >= 0) {
        position = m_firstPosition + m_current;
        return &m_rows[size_t(m_current)];
    }
    if (m_lastPositioned) {
        position = m_lastPositioned->Position;
        return &m_lastPositioned->Row;
    }
    return nullptr;
}

void TDataSet::checkFieldChange(const TField &field) const
{
    if (m_state != TDataSetState::Edit && m_state != TDataSetState::Insert)
        throw EDatabaseError(
            Format(_("Cannot change field '%s': the dataset is not in edit or insert mode."),
                   {field.name()}));
}

void TDataSet::fieldChanged(const TField &)
{
    // Any field change marks the record modified.
    m_modified = true;
    notifyRecordChanged();
}

void TDataSet::setState(TDataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notifyStateChanged();
}

void TDataSet::clearWindow()
{
    m_rows.clear();
    m_current = -1;
    m_rowsFromStart = m_rowsToEnd = false;
    m_firstPosition = -1;
}

int TDataSet::firstWindowSize() const
{
    // Limit 0 means no limit; with the default sizes, min(64, 512) gives 64.
    return m_fetchAll ? 0 : std::min(FirstWindowSize, m_windowSize);
}

int TDataSet::wholeWindow() const
{
    return m_fetchAll ? 0 : m_windowSize;
}

int TDataSet::oneRecord() const
{
    return m_fetchAll ? 0 : 1;
}

int TDataSet::nextWindowSize() const
{
    // The growth follows the last read. After a one-record read, max(16, 8) gives 16, then 128,
    // then 512 (capped from 1024); after the first window of 64, 512.
    return m_fetchAll ? 0
                      : std::min(m_windowSize, std::max(NextWindowSize, WindowGrowth * m_lastRead));
}

void TDataSet::loadFromStart(int limit)
{
    // The read comes before clearWindow, so a failed read leaves the window as it was.
    std::vector<TRecordData> rows =
        readRows({TRowRequest::Origin::Start, nullptr, false, 0, limit});
    clearWindow();
    m_rowsFromStart = true;
    m_firstPosition = 0;
    appendRows(std::move(rows), limit);
    m_current = m_rows.empty() ? -1 : 0;
}

void TDataSet::loadFromEnd(int limit)
{
    std::vector<TRecordData> rows = readRows({TRowRequest::Origin::End, nullptr, false, 0, limit});
    clearWindow();
    m_rowsToEnd = true;
    prependRows(std::move(rows), limit);
    m_current = int(m_rows.size()) - 1;
    // Example: a cached count of 1000 with one record read makes the window start at 999.
    if (m_firstPosition < 0 && m_recordCount)
        m_firstPosition = *m_recordCount - int(m_rows.size());
}

bool TDataSet::loadAt(const TRecordData &row)
{
    const int limit = oneRecord();
    // includeAnchor reads the row itself, or the first record after it when the row is gone.
    std::vector<TRecordData> rows = readRows({TRowRequest::Origin::After, &row, true, 0, limit});
    if (rows.empty())
        return false;
    clearWindow();
    appendRows(std::move(rows), limit);
    m_current = 0;
    return true;
}

void TDataSet::loadAtOrEnd(const TRecordData &row)
{
    if (!loadAt(row))
        loadFromEnd(oneRecord());
}

void TDataSet::stepForward(int distance)
{
    if (m_rows.empty())
        return;
    // The window grows as needed; the current record changes only once the target is read.
    int target = m_current;
    int remaining = distance;
    bool atEnd = false;
    while (remaining > 0) {
        const int room = int(m_rows.size()) - 1 - target;
        if (room >= remaining) {
            target += remaining;
            break;
        }
        target += room;
        remaining -= room;
        if (m_rowsToEnd) {
            atEnd = true;
            break;
        }
        // A long way off, the record is read directly instead of every window on the way.
        const int limit = nextWindowSize();
        // Example: current index 5 of 10, distance 1000, limit 16. The room is 4 and 996 remain,
        // so 995 records are skipped and the read starts at the target. With m_firstPosition 0,
        // its position is 0 + 10 + 995 = 1005, which is 5 + 1000.
        const int skip = limit > 0 && remaining > limit ? remaining - 1 : 0;
        std::vector<TRecordData> rows =
            readRows({TRowRequest::Origin::After, &m_rows.back(), false, skip, limit});
        // Nothing follows the window, so the end has been reached.
        if (rows.empty() && skip == 0) {
            m_rowsToEnd = true;
            atEnd = true;
            break;
        }
        if (skip > 0) {
            if (rows.empty()) {
                // The skip passed the end: the last record becomes the target.
                loadFromEnd(oneRecord());
                atEnd = true;
            } else {
                const int position =
                    m_firstPosition < 0 ? -1 : m_firstPosition + int(m_rows.size()) + skip;
                clearWindow();
                appendRows(std::move(rows), limit);
                m_firstPosition = position;
            }
            target = atEnd ? int(m_rows.size()) - 1 : 0;
            break;
        }
        appendRows(std::move(rows), limit);
    }
    m_current = target;
    m_bof = false;
    m_eof = atEnd;
    trimWindow();
}

void TDataSet::stepBackward(int distance)
{
    if (m_rows.empty())
        return;
    // Counted from the window's end, which prepending leaves in place.
    int fromEnd = int(m_rows.size()) - 1 - m_current;
    int remaining = distance;
    bool atStart = false;
    while (remaining > 0) {
        const int room = int(m_rows.size()) - 1 - fromEnd;
        if (room >= remaining) {
            fromEnd += remaining;
            break;
        }
        fromEnd += room;
        remaining -= room;
        if (m_rowsFromStart) {
            atStart = true;
            break;
        }
        const int limit = nextWindowSize();
        // This is the mirror of the skip in stepForward, counted backwards from the window's first
        // record.
        const int skip = limit > 0 && remaining > limit ? remaining - 1 : 0;
        std::vector<TRecordData> rows =
            readRows({TRowRequest::Origin::Before, &m_rows.front(), false, skip, limit});
        if (rows.empty() && skip == 0) {
            m_rowsFromStart = true;
            m_firstPosition = 0;
            atStart = true;
            break;
        }
        if (skip > 0) {
            if (rows.empty()) {
                loadFromStart(oneRecord());
                atStart = true;
            } else {
                clearWindow();
                prependRows(std::move(rows), limit);
            }
            fromEnd = atStart ? int(m_rows.size()) - 1 : 0;
            break;
        }
        prependRows(std::move(rows), limit);
    }
    m_current = int(m_rows.size()) - 1 - fromEnd;
    m_eof = false;
    m_bof = atStart;
    trimWindow();
}

void TDataSet::appendRows(std::vector<TRecordData> rows, int limit)
{
    m_lastRead = limit;
    // Fewer records than asked for, or an unlimited read, means the end was reached.
    m_rowsToEnd = limit == 0 || int(rows.size()) < limit;
    for (TRecordData &row : rows) m_rows.push_back(std::move(row));
}

void TDataSet::prependRows(std::vector<TRecordData> rows, int limit)
{
    m_lastRead = limit;
    m_rowsFromStart = limit == 0 || int(rows.size()) < limit;
    const int added = int(rows.size());
    // Pushing in reverse keeps the records in order; the current index shifts by the number added.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) m_rows.push_front(std::move(*row));
    m_current += added;
    if (m_rowsFromStart)
        m_firstPosition = 0;
    else if (m_firstPosition >= 0)
        m_firstPosition -= added;
}

void TDataSet::trimWindow()
{
    if (m_fetchAll)
        return;
    // The front is trimmed first, then the back, and never past the current record; with 512, the
    // window keeps at most 1024.
    while (int(m_rows.size()) > 2 * m_windowSize && m_current > 0) {
        m_rows.pop_front();
        --m_current;
        m_rowsFromStart = false;
        if (m_firstPosition >= 0)
            ++m_firstPosition;
    }
    while (int(m_rows.size()) > 2 * m_windowSize && int(m_rows.size()) - 1 > m_current) {
        m_rows.pop_back();
        m_rowsToEnd = false;
    }
}

const QVariant &TDataSet::fieldValue(int index) const
{
    static const QVariant null;
    // During edit or insert the staged field values are read; otherwise the current row's values,
    // or a static null when there is no current row.
    if (m_state == TDataSetState::Edit || m_state == TDataSetState::Insert)
        return m_fields[size_t(index)]->m_value;
    const TRecordData *row = currentRow();
    return row ? row->Values[size_t(index)] : null;
}

void TDataSet::scroll(const std::function<void()> &move)
{
    checkActive();
    // A pending edit is settled before BeforeScroll runs.
    checkBrowseMode();
    if (BeforeScroll)
        BeforeScroll(*this);
    move();
    notifyRecordChanged();
    if (AfterScroll)
        AfterScroll(*this);
}

void TDataSet::notifyStateChanged()
{
    // Deferred notifications all set one flag, which enableControls answers with dataReset.
    if (controlsDisabled())
        m_pendingReset = true;
    else
        emit stateChanged();
}

void TDataSet::notifyRecordChanged()
{
    if (controlsDisabled())
        m_pendingReset = true;
    else
        emit recordChanged();
}

void TDataSet::notifyDataReset()
{
    if (controlsDisabled())
        m_pendingReset = true;
    else
        emit dataReset();
}

}  // namespace qv
