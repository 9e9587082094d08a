#include "framework/core/RegistryStandIn.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/IniFile.h"

#include <QFileInfo>

namespace qv {

namespace {

bool sameKey(const QString &a, const QString &b)
{
    auto normal = [](const QString &path) {
        QString text = path.trimmed();
        while (text.startsWith(u'\\')) text.remove(0, 1);
        return text;
    };
    return normal(a).compare(normal(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString ScannersConfigPath()
{
    return DataDir + QString::fromLatin1(ScannersConfigFile);
}

QStringList GetRegistryKeyNames(RegistryRoot root, const QString &keyPath)
{
    if (root == RegistryRoot::LocalMachine && sameKey(keyPath, QLatin1String(OposScannerKeyPath)))
        return IniFile(ScannersConfigPath()).sections();
    return {};
}

bool IsClassRegistered(const QString &classId)
{
    if (classId.compare(QLatin1String(OposScannerClassId), Qt::CaseInsensitive) == 0)
        return QFileInfo(ScannersConfigPath()).isFile();
    return false;
}

}  // namespace qv
