#pragma once

#include "framework/core/DateTime.h"

#include <QString>

#include <memory>

namespace qv {

class TDataSet;
class TField;
class TMemTable;
class TTable;

// A number of 0 or below clears the field; any other is stored as its date-time.
void SetDateFieldValue(TField &field, TDateTime value);

// Any conversion or assignment error leaves the target null, silently: a copy fills what fits.
void CopyFieldValue(const TField &source, TField &target);

// Copies the current record's fields to the target's fields of the same name, only when both
// datasets are open. skipFields names the fields not to copy, each with a TAB on both sides.
// With append the target gets a new record, whose AutoInc field is cleared when nullAutoInc is
// set; with post it is posted.
void CopyRecordValues(TDataSet &source, TDataSet &target, bool append, bool post,
                      const QString &skipFields, bool nullAutoInc = false);

// An open in-memory table with the table's field definitions.
std::unique_ptr<TMemTable> CreateMemTableLike(TTable &table);

// Inserts a copy of the table's current record, with the fields of clearList (names separated by
// TABs) emptied; the table stays in insert mode, not posted. Does nothing when the table cannot
// insert.
void DuplicateRecord(TTable &table, const QString &clearList);

}  // namespace qv
