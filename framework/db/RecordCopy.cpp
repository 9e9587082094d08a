#include "framework/db/RecordCopy.h"

#include "framework/core/TokenRoutines.h"
#include "framework/db/MemTable.h"

namespace qv {

namespace {

// Matches every disableControls with its enableControls, also when the copy throws.
class ControlsDisabled {
public:
    explicit ControlsDisabled(TDataSet &dataSet) : m_dataSet(dataSet)
    {
        m_dataSet.disableControls();
    }
    ~ControlsDisabled() { m_dataSet.enableControls(); }
    ControlsDisabled(const ControlsDisabled &) = delete;
    ControlsDisabled &operator=(const ControlsDisabled &) = delete;

private:
    TDataSet &m_dataSet;
};

}  // namespace

void SetDateFieldValue(TField &field, TDateTime value)
{
    if (value <= 0)
        field.setAsString(QString());
    else
        field.setAsDateTime(value);
}

void CopyFieldValue(const TField &source, TField &target)
{
    try {
        if (source.isNull())
            target.clear();
        else if (target.kind() == TFieldKind::DateTime)
            SetDateFieldValue(target, source.asDateTime());
        else
            target.setAsString(source.asString());
    } catch (const std::exception &) {
        target.clear();
    }
}

void CopyRecordValues(TDataSet &source, TDataSet &target, bool append, bool post,
                      const QString &skipFields, bool nullAutoInc)
{
    if (!source.active() || !target.active())
        return;
    const ControlsDisabled disabled(target);
    if (append)
        target.append();
    target.edit();
    for (int i = 0; i < source.fieldCount(); ++i) {
        const TField &from = source.field(i);
        TField *to = target.findField(from.name());
        if (to == nullptr || skipFields.contains(u'\t' + from.name() + u'\t'))
            continue;
        if (to->kind() == TFieldKind::AutoInc) {
            // The database numbers a new record; an edited one keeps its number.
            if (append && nullAutoInc)
                to->clear();
            continue;
        }
        CopyFieldValue(from, *to);
    }
    if (post)
        target.post();
}

std::unique_ptr<TMemTable> CreateMemTableLike(TTable &table)
{
    auto memTable = std::make_unique<TMemTable>(table.definition());
    memTable->open();
    return memTable;
}

void DuplicateRecord(TTable &table, const QString &clearList)
{
    const std::unique_ptr<TMemTable> copy = CreateMemTableLike(table);
    CopyRecordValues(table, *copy, true, true, QString(), true);
    table.insert();
    if (table.state() != TDataSetState::Insert)
        return;
    CopyRecordValues(*copy, table, false, false, QString());
    QString names = clearList;
    while (!names.isEmpty()) {
        if (TField *field = table.findField(ExtractToken(names, u'\t'))) {
            table.edit();
            field->setAsString(QString());
        }
    }
}

}  // namespace qv
