#include "framework/core/AppEnvironment.h"

#include "framework/core/AppLifecycle.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/IniFile.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/SpecialFolders.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/TextRoutines.h"
#include "framework/core/Translation.h"
#include "framework/core/Version.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv {

QString AppTitle;
QString AppDisplayName;
QString ApplicationCode;
QString UpdateFileName;
QString ExeFolder;
QString DataDir;
QString UserDataDir;
QString TempFolder;
bool DevelopmentRun = false;

namespace {

constexpr const char *MakerFolder = "Zubrintek/";

// Reports a folder that cannot be created and asks the program to end; start-up goes on until
// the main block sees AppClosing.
void createFolder(const QString &path)
{
    if (QDir().mkpath(path))
        return;
    ShowInfoBox(_("Problem Creating Directory."), path, false);
    RequestTermination();
}

// Falls back to the current folder when the platform folder is unknown, as the program always has.
QString folderUnder(int specialFolder, const QString &name)
{
    const QString base = GetSpecialFolder(specialFolder);
    if (base.isEmpty())
        return AddBackslash(QDir::currentPath());
    return base + QLatin1String(MakerFolder) + name + u'/';
}

void checkVersionTexts()
{
    if (BuildText.isEmpty())
        return;
    double declared = 0;
    const bool readable =
        TryStrToFloat(VersionText + BuildText.mid(1), declared, EnglishFormatSettings);
    if (!readable ||
        VersionTenThousandths(declared) != VersionTenThousandths(GetFileVersionNumber(QString()))) {
        ShowInfoBox(_("Version Mismatch"),
                    VersionText + BuildText + QStringLiteral(" / ") + GetFileVersionText(QString()),
                    false);
    }
}

bool runsUnderDebugger()
{
    QFile status(QStringLiteral("/proc/self/status"));
    return status.open(QIODevice::ReadOnly) && IsTracedStatus(status.readAll());
}

}  // namespace

ExecutableBase SplitExecutablePath(const QString &executablePath)
{
    const QFileInfo info(executablePath);
    QString name = info.fileName();
    if (const qsizetype dot = name.indexOf(u'.'); dot >= 0)
        name.truncate(dot);
    return {AddBackslash(info.path()), name};
}

bool IsTracedStatus(const QByteArray &procStatus)
{
    for (const QByteArray &line : procStatus.split('\n')) {
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

void InitAppEnvironment(const QString &title, const QString &displayName,
                        const QString &legacyIniBase, const QString &applicationCode,
                        const QString &updateFileName)
{
    const ExecutableBase executable = SplitExecutablePath(QCoreApplication::applicationFilePath());
    ExeFolder = executable.folder;
    const IniFile switches(ExeFolder + QStringLiteral("Sys.ini"));
    const bool dataSameDir =
        switches.readBool(QStringLiteral("General"), QStringLiteral("AppDataSameDir"), false);
    const bool useUserDir =
        switches.readBool(QStringLiteral("General"), QStringLiteral("AppUseUserDir"), false);

    DevelopmentRun = runsUnderDebugger();
    if (DevelopmentRun)
        checkVersionTexts();

    AppTitle = title;
    QCoreApplication::setApplicationName(title);
    AppDisplayName = displayName + u' ' + VersionText + BuildText + QStringLiteral(" (") +
                     GetFileVersionText(QString()) + u')';
    ApplicationCode = applicationCode;
    UpdateFileName = updateFileName;

    if (DevelopmentRun || dataSameDir) {
        DataDir = ExeFolder;
        UserDataDir = ExeFolder;
    } else {
        DataDir = folderUnder(CSIDL_COMMON_APPDATA, executable.name);
        createFolder(DataDir);
        if (useUserDir) {
            UserDataDir = folderUnder(CSIDL_LOCAL_APPDATA, executable.name);
            createFolder(UserDataDir);
        } else {
            UserDataDir = DataDir;
        }
    }
    ReadSystemIni(legacyIniBase);
    TempFolder = UserDataDir + QStringLiteral("Temp/");
    createFolder(TempFolder);
}

}  // namespace qv
