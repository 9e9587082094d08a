#include "labels/TData.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/AppLifecycle.h"
#include "framework/core/Currency.h"
#include "framework/core/FileRoutines.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/IniFile.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SettingsSaving.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/core/Version.h"
#include "framework/db/DataNexus.h"
#include "framework/db/Table.h"
#include "framework/db/TableVerification.h"
#include "labels/LabelTables.h"
#include "labels/ProductSettings.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace qv {

TData *Data = nullptr;
TVerificationState VerificationState;

namespace {

constexpr qint64 MigrateIniFilesBefore = 30100;      // 3.01
constexpr qint64 MigrateEmailSettingBefore = 30202;  // 3.0202

QString dataFile(const char *name)
{
    return DataDir + QLatin1String(name);
}

// Puts the defaults record into edit; an empty table gets its first and only record.
void editDefaults(TTable &table)
{
    if (table.isEmpty())
        table.append();
    else
        table.edit();
}

void stampVersions(TTable &table)
{
    TVerificationState &state = VerificationState;
    state.StoredProgramVersion = table.fieldByName("ProgVersion").asFloat();
    if (VersionTenThousandths(state.StoredProgramVersion) <
        VersionTenThousandths(ProgramVersionNumber)) {
        editDefaults(table);
        table.fieldByName("ProgVersion").setAsFloat(ProgramVersionNumber);
        table.post();
    }
    const double dataVersion = table.fieldByName("DataVersion").asFloat();
    if (VersionTenThousandths(dataVersion) < VersionTenThousandths(DataVersionNumber) &&
        state.TablesRestructured) {
        editDefaults(table);
        table.fieldByName("DataVersion").setAsFloat(DataVersionNumber);
        table.fieldByName("ProgVersion").setAsFloat(ProgramVersionNumber);
        table.post();
    }
}

}  // namespace

TData::TData(TDatabase &database)
    : m_defaults(std::make_unique<TTable>(database)), tblDef(*m_defaults)
{
    tblDef.setTableName(QLatin1String(DefaultsTableName));
}

TData::~TData() = default;

void VerifyProductTable(const QString &tableName, const QString &description)
{
    TVerificationState &state = VerificationState;
    VerifyTable(state.CreateAllTables, state.RestructureAllTables, state.TablesRestructured,
                state.CheckTableStructure, &GetTableDictionary, DataNexus->dbApp, tableName,
                description, nullptr);
}

int VerifyDataFiles(VerifyProgress *progress)
{
    try {
        if (progress)
            progress->setText(QString());
        VerificationState.CheckTableStructure = true;
        if (!OpenDataNexusDatabase())
            return VerifyDatabaseNotOpened;

        VerifyProductTable(QLatin1String(DefaultsTableName), _("Label System Defaults"));
        VerifyProductTable(QLatin1String(LabelsTableName), _("Label Details File"));
        VerifyProductTable(QLatin1String(FormatsTableName), _("Label Format File"));

        TTable &defaults = Data->tblDef;
        defaults.open();
        if (defaults.fieldByName("PriceRoundup").asCurrency() == Currency()) {
            editDefaults(defaults);
            defaults.fieldByName("PriceRoundup").setAsCurrency(Currency::fromDouble(1.0));
            defaults.post();
        }
        if (progress)
            progress->setText(_("Verification is completed."));
        stampVersions(defaults);
        RunMigrations();
        return VerifyReady;
    } catch (const std::exception &error) {
        ShowErrorBox(_("Update Failed."),
                     _("Application will terminate.") + QStringLiteral("\r\n") +
                         QString::fromUtf8(error.what()),
                     false);
        RequestTermination();
        return VerifyFailed;
    }
}

void RunMigrations()
{
    // Without a known program version there is nothing to compare the data with.
    if (VersionTenThousandths(ProgramVersionNumber) == 0)
        return;
    const qint64 stored = VersionTenThousandths(VerificationState.StoredProgramVersion);
    if (stored < MigrateIniFilesBefore)
        MigrateIniFiles();
    if (stored < MigrateEmailSettingBefore)
        MigrateEmailSetting();
}

void MigrateIniFiles()
{
    const QString systemIni = dataFile(SystemIniFileName);
    const QString productIni = dataFile(ProductIniName);
    const QString legacyIni = dataFile(LegacyIniName);
    if (!QFileInfo::exists(systemIni) && !FileIsEmpty(productIni)) {
        if (!QFileInfo::exists(legacyIni) && QFileInfo::exists(productIni)) {
            QFile product(productIni);
            if (!product.rename(legacyIni)) {
                ShowErrorBox(_("File rename is failed."), product.errorString(), false);
                return;
            }
        }
        ImportLegacyIni();
        WriteSystemIni();
        WriteProductIni();
    }
    QFile::remove(dataFile("QVStore.ini"));
    QFile::remove(dataFile("QV3Store.ini"));
}

void MigrateEmailSetting()
{
    const EnglishFormatScope englishNumbers;
    const QString path = dataFile(SystemIniFileName);
    IniFile file(path);
    const QString email = QStringLiteral("Email");
    const bool useDefault = file.readBool(email, QStringLiteral("Use Default Email"), true);
    const bool useOutlook = file.readBool(email, QStringLiteral("Use Outlook Email"), false);
    AppSystemSettings.EmailSentType = useDefault ? 2 : useOutlook ? 1 : 3;

    // Written at once: a login cancelled later in this start-up must not lose the migrated value,
    // since the stamped version keeps the migration from running again.
    file.writeInteger(email, QStringLiteral("Email Sent Type"), AppSystemSettings.EmailSentType);
    QString error;
    if (!file.save(error))
        TellSettingsNotSaved(error);
}

QHash<QString, QString> ItemFieldCaptions()
{
    QHash<QString, QString> captions;
    if (!Data || !Data->tblDef.active() || Data->tblDef.isEmpty())
        return captions;
    for (int n = 1; n <= 15; ++n) {
        const QString name = QStringLiteral("Field%1").arg(n);
        const QString caption = Data->tblDef.fieldByName(name).asString();
        if (!caption.isEmpty())
            captions.insert(name, caption);
    }
    return captions;
}

std::vector<std::pair<int, QString>> FillFieldCombo()
{
    std::vector<std::pair<int, QString>> items{{0, _("None")}};
    for (int n = 1; n <= 15; ++n) items.emplace_back(n, QStringLiteral("Field #%1").arg(n));
    return items;
}

}  // namespace qv
