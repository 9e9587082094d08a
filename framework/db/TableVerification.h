#pragma once

#include "framework/db/TableDef.h"
#include "framework/db/VerifyProgress.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace qv {

class TDatabase;

// A table that was not created or not brought up to date; the message is
// TableName + " - " + Description.
class TableVerificationError : public std::runtime_error {
public:
    explicit TableVerificationError(const QString &message);
};

// The questions of the table verification: a task dialog with a main instruction, a text and
// the buttons Yes, No and Yes to All.
class TableQuestions {
public:
    enum class Answer { Yes, No, YesToAll };

    virtual ~TableQuestions() = default;
    virtual Answer ask(const QString &instruction, const QString &text) = 0;
};

// The questions stay owned by the caller; without any installed every question is answered No,
// so nothing is created or rebuilt behind the back of a user who cannot be asked.
void SetTableQuestions(TableQuestions *questions);

using GetDictionary = std::function<std::optional<TTableDef>(TDatabase &, const QString &)>;

// Verifies one table against its definition: creates it when it is missing, rebuilds it when
// checkStructure is set and its stored structure differs, asking first unless createAll or
// restructureAll hold a Yes to All. changed := (changed or the structure differed) and not
// failed. Throws TableVerificationError when the table is not created or not brought up to date.
void VerifyTable(bool &createAll, bool &restructureAll, bool &changed, bool checkStructure,
                 const GetDictionary &getDictionary, TDatabase &database, const QString &tableName,
                 const QString &description, VerifyProgress *progress);

// SQLite: when the database file holds more free space than PackThreshold allows, tells the user
// and compacts it. PostgreSQL reclaims space by itself.
void PackTables(TDatabase &database);

}  // namespace qv
