#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace qv {

class TDatabase;
class TTable;
class VerifyProgress;

// The product's data module: the one record of label-system defaults.
class TData {
    std::unique_ptr<TTable> m_defaults;

public:
    explicit TData(TDatabase &database);
    ~TData();

    // The QVDefaults table, read and edited by the main window and the preferences.
    TTable &tblDef;
};

// The one instance, created by the main block after the other data modules.
extern TData *Data;

// What one verification run shares between its tables and its migrations.
struct TVerificationState {
    bool CreateAllTables = false;
    bool RestructureAllTables = false;
    bool TablesRestructured = false;
    bool CheckTableStructure = false;
    // ProgVersion as found before this run stamped it; 0 for new data.
    double StoredProgramVersion = 0;
};
extern TVerificationState VerificationState;

// Results of VerifyDataFiles.
inline constexpr int VerifyReady = 1;
inline constexpr int VerifyFailed = 2;
inline constexpr int VerifyDatabaseNotOpened = 3;

// Makes sure the three label tables exist with their current structure, the defaults record has a
// usable price rounding step and the data carry the program's version; runs the settings
// migrations that the stored version calls for. An error is shown and ends the program.
int VerifyDataFiles(VerifyProgress *progress);
void VerifyProductTable(const QString &tableName, const QString &description);
void RunMigrations();
void MigrateIniFiles();
void MigrateEmailSetting();

// The captions the user gave to the item fields Field1..Field15 in the defaults record, by field
// name; a field without one is left out.
QHash<QString, QString> ItemFieldCaptions();

// The items of a picker of item field numbers: 0 "None", then 1 to 15 "Field #n".
std::vector<std::pair<int, QString>> FillFieldCombo();

}  // namespace qv
