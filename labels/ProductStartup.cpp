#include "labels/ProductStartup.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/SettingsSaving.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/core/Version.h"
#include "labels/ProductSettings.h"

namespace qv {

void InitVersion()
{
    VersionText = QStringLiteral("3.02");
    BuildText = QStringLiteral(".04");
    ProgramVersionNumber = GetFileVersionNumber(QString());
    DataVersionNumber = ProductDataVersion;
}

void InitProduct()
{
    ReadProductIni();
    ApplyEditStyles();
    SetCurrentTextDomain(ProductTextDomain);
    SetTextLanguage(AppSystemSettings.Language == 2 ? QStringLiteral("fr") : QStringLiteral("en"));
    // Told in the user's language, before anything is changed that could not be kept.
    WarnWhenSettingsCannotBeSaved({DataDir, UserDataDir});
}

}  // namespace qv
