#include "framework/devices/ScannerChoices.h"

#include "framework/core/IniFile.h"
#include "framework/core/RegistryStandIn.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace qv {

namespace {

// The device a path leads to, links followed; the path itself when it leads nowhere.
QString deviceBehind(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

}  // namespace

QStringList ScannerChoices(const QStringList &deviceFolders)
{
    const QStringList configured =
        GetRegistryKeyNames(RegistryRoot::LocalMachine, QLatin1String(OposScannerKeyPath));
    QStringList choices = configured;
    const IniFile file(ScannersConfigPath());
    QSet<QString> used;
    for (const QString &scanner : configured) {
        const QString device =
            file.readString(scanner, QStringLiteral("Device"), QString()).trimmed();
        if (!device.isEmpty())
            used.insert(deviceBehind(device));
    }
    for (const QString &folder : deviceFolders) {
        const QFileInfoList entries = QDir(folder).entryInfoList(
            QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (!used.contains(deviceBehind(entry.filePath())))
                choices.append(entry.filePath());
        }
    }
    return choices;
}

}  // namespace qv
