#pragma once

#include "framework/db/ChangeMark.h"
#include "framework/db/Field.h"

#include <QFlags>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace qv {

enum class TDataSetState { Inactive, Browse, Edit, Insert };

enum class TLocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };

using TLocateOptions = QFlags<TLocateOption>;

// How a post goes on when the record being edited was stored anew by someone else after its edit
// began.
enum class TStoredChangeAnswer {
    // The edit is dropped and the record shows as stored; the post is done.
    KeepStored,
    // The record as stored, with the fields changed here on it, stays in edit to be checked and
    // posted again; the post stops.
    Reload,
    // The record is stored as edited, every field of it, over the one stored; the post goes on.
    SaveOver,
    // The edit stays as it is; the post stops.
    Stop,
};

// One record as read: the key that identifies its row and the program values of its fields in
// field order.
struct TRecordData {
    QVariant RowKey;
    std::vector<QVariant> Values;
};

// A cursor over ordered records with one current record, edited through its fields.
//
// Records are read in windows around the current one, so a dataset over a large table holds a
// bounded number of them. Moving to another record while the current one is edited posts it
// first (an unchanged new record is dropped instead); a failed post throws and leaves the record
// in its edit state with the values typed, also when an editor's text was refused before it.
//
// The event members run whether controls are disabled or not; a handler may throw to stop the
// operation (BeforePost and BeforeScroll stop it before anything changes).
class TDataSet : public QObject {
    Q_OBJECT
public:
    ~TDataSet() override;

    void open();
    // Drops an unposted edit.
    void close();
    // For destructors: a failure of a close handler is logged, never thrown out of the destructor.
    void closeFromDestructor() noexcept;
    bool active() const { return m_state != TDataSetState::Inactive; }
    TDataSetState state() const { return m_state; }

    void first();
    void next();
    void prior();
    void last();
    void moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const;
    int recordCount();
    // The current record's position from 1; 0 when there is none, -1 while inserting.
    int recNo();
    // Reads the records again; the current one stays current while it exists. The reset it tells
    // is a refresh: the order and the narrowing stay, only the records' values or number may
    // have changed. Where the database tells that nothing changed since the records were last
    // read from scratch (opened, refreshed), there is nothing to read again and nothing is told.
    void refresh();

    int fieldCount() const { return int(m_fields.size()); }
    TField &field(int index) const;
    // Names are compared without regard to case. Throws EDatabaseError for an unknown name.
    TField &fieldByName(const QString &name) const;
    TField *findField(const QString &name) const;

    // On an empty dataset, edit inserts.
    void edit();
    void append();
    void insert();
    void post();
    void cancel();
    void deleteRecord();
    bool modified() const { return m_modified; }
    // For an editor answering updateRecord whose text the field refused, once it has told the
    // user why: the post or move that asked stops before anything changes (EDatabaseError,
    // abandoned, with that reason) and the editor keeps the text for correction.
    void refuseUpdate(const QString &reason);
    // Whether an editor refused the update being asked for.
    bool updateRefused() const { return m_updateRefusal.has_value(); }

    // The field's value in the last record, read without moving there; null when there is none.
    QVariant lastValue(const QString &fieldName);

    // Moves to the first record, in the dataset's order, whose fields (names separated by ";")
    // hold the values. PartialKey matches texts that begin with the value.
    bool locate(const QString &fieldNames, const QVariantList &values, TLocateOptions options = {});

    // Counted: controls hear nothing until every disable is matched by an enable, then they hear
    // of everything at once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_controlsDisabled > 0; }

    std::function<void(TDataSet &)> AfterOpen;
    std::function<void(TDataSet &)> BeforeClose;
    std::function<void(TDataSet &)> OnNewRecord;
    std::function<void(TDataSet &)> BeforePost;
    std::function<void(TDataSet &)> AfterPost;
    std::function<void(TDataSet &)> AfterDelete;
    std::function<void(TDataSet &)> AfterCancel;
    std::function<void(TDataSet &)> BeforeScroll;
    std::function<void(TDataSet &)> AfterScroll;
    // Asked by a post of an edited record that is no longer stored as it was when the edit began;
    // a record deleted meanwhile is not asked about (the write tells it). Unset, nothing is read
    // before the write, which stores the fields changed here.
    std::function<TStoredChangeAnswer(TDataSet &)> OnStoredRecordChanged;

signals:
    // Before the record is posted or left: editors hand over what the user typed and they have
    // not written yet, or refuse the update (refuseUpdate).
    void updateRecord();
    void stateChanged();
    // The current record is another one, or its values changed.
    void recordChanged();
    // Anything may have changed: the records, their number, the current record, the state.
    void dataReset();

protected:
    explicit TDataSet(QObject *parent = nullptr);

    // Which records readRows returns, always in the dataset's order: from the start, from the
    // end (the last ones), or after / before an anchor record. skip passes over that many
    // records first (counting backwards for End and Before); limit 0 returns all of them.
    struct TRowRequest {
        enum class Origin { Start, End, After, Before };
        Origin origin = Origin::Start;
        const TRecordData *anchor = nullptr;
        bool includeAnchor = false;
        int skip = 0;
        int limit = 0;
    };

    // Prepares reading and returns the fields; throws EDatabaseError when it cannot.
    virtual std::vector<TFieldDef> openCursor() = 0;
    virtual void closeCursor() = 0;
    virtual std::vector<TRecordData> readRows(const TRowRequest &request) = 0;
    // The records from `from` (included) to `to` (excluded) in the dataset's order; a null from
    // counts from the first record, a null to up to the last. None when from comes after to.
    virtual int countRows(const TRecordData *from, const TRecordData *to) = 0;
    virtual std::optional<TRecordData> locateRow(const QStringList &fieldNames,
                                                 const QVariantList &values,
                                                 TLocateOptions options) = 0;
    virtual bool canModify() const { return false; }
    // The state of what the records are read from; none where it cannot be told.
    virtual std::optional<TChangeMark> changeMark() const { return std::nullopt; }
    // Stores the record and returns it as stored. original is the edited record; null when
    // inserting.
    virtual TRecordData writeRow(const TRecordData *original, const std::vector<QVariant> &values);
    virtual void deleteRow(const TRecordData &row);
    // The record as it is stored now; none when it is gone or this cannot be told.
    virtual std::optional<TRecordData> readStoredRow(const TRecordData &row);

    // The most records one read brings.
    int windowSize() const { return m_windowSize; }
    void setWindowSize(int records);
    // Reads every record at once instead of windows.
    bool fetchAll() const { return m_fetchAll; }
    void setFetchAll(bool all);

    void checkActive() const;
    // Posts or drops a pending edit, as moving to another record does.
    void checkBrowseMode();
    // Moves to the record, or the next one after it when it is gone, with the scroll events.
    void scrollTo(const TRecordData &row);
    // Moves to the first of these consecutive records, read with that limit (0: no limit), with
    // the scroll events.
    void scrollToRows(std::vector<TRecordData> rows, int limit);
    // Whether the database tells that nothing changed since the records were last read from
    // scratch: every record read since is as stored.
    bool unchangedSinceRead() const;
    // The order or the set of records changed: reads again around the current record.
    void reload();
    // The set of records changed: starts again at the first.
    void restart();
    const TRecordData *currentRow() const;
    // A record whose position (from 0) is known without counting: the current one, or the one
    // recNo last answered for. Null when there is none.
    const TRecordData *positionedRow(int &position) const;

private:
    friend class TField;
    friend class TDataSetModel;

    // Moves to a record read since the last read from scratch, at its known position, without
    // reading it again; only while browsing in windows and unchangedSinceRead.
    void scrollToRead(const TRecordData &row, int position);
    // Asks the editors for what the user typed; throws EDatabaseError (abandoned) with the first
    // reason an editor refused the update for.
    void takeTyping();
    // The edited record was stored anew meanwhile: OnStoredRecordChanged decides. True when the
    // post goes on to write; throws EAbort when it stops.
    bool settleStoredChange();
    void checkFieldChange(const TField &field) const;
    void fieldChanged(const TField &field);

    void setState(TDataSetState state);
    void startInsert();
    void clearWindow();
    int firstWindowSize() const;
    int wholeWindow() const;
    // The read of a move to one record.
    int oneRecord() const;
    int nextWindowSize() const;
    void loadFromStart(int limit);
    void loadFromEnd(int limit);
    bool loadAt(const TRecordData &row);
    void loadAtOrEnd(const TRecordData &row);
    void stepForward(int distance);
    void stepBackward(int distance);
    void appendRows(std::vector<TRecordData> rows, int limit);
    void prependRows(std::vector<TRecordData> rows, int limit);
    // Keeps the window to twice the window size around the current record.
    void trimWindow();
    // Counted from the record whose position was last known, where one is: an incremental
    // search finds each record near the one before, so the count stays short.
    int positionOf(const TRecordData &row);
    // The records changed: the number of them and every position counted is out of date.
    void forgetPositions();
    const QVariant &fieldValue(int index) const;
    void scroll(const std::function<void()> &move);

    void notifyStateChanged();
    void notifyRecordChanged();
    void notifyDataReset();

    TDataSetState m_state = TDataSetState::Inactive;
    std::vector<std::unique_ptr<TField>> m_fields;
    // The fields by their names in case-folded form: a label looks up dozens of them by name.
    std::unordered_map<QString, TField *> m_fieldsByName;
    bool m_modified = false;

    // The window: consecutive records in the dataset's order.
    std::deque<TRecordData> m_rows;
    int m_current = -1;
    bool m_rowsFromStart = false;
    bool m_rowsToEnd = false;
    // Position of the window's first record, -1 while unknown.
    int m_firstPosition = -1;
    bool m_bof = true;
    bool m_eof = true;
    std::optional<int> m_recordCount;
    struct TPositionedRecord {
        TRecordData Row;
        int Position;
    };
    // The record recNo last answered for.
    std::optional<TPositionedRecord> m_lastPositioned;
    int m_windowSize;
    bool m_fetchAll = false;
    // The limit of the last read, which the next one in a row multiplies.
    int m_lastRead = 0;

    // The first refusal an editor told while updateRecord was being answered.
    std::optional<QString> m_updateRefusal;
    int m_controlsDisabled = 0;
    bool m_pendingReset = false;
    // While refresh reads again: a reset told meanwhile is a refresh.
    bool m_refreshing = false;
    // The state of the database when the records were last read from scratch (opened, refreshed).
    std::optional<TChangeMark> m_refreshMark;
};

}  // namespace qv

Q_DECLARE_OPERATORS_FOR_FLAGS(qv::TLocateOptions)
