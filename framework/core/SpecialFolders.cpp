#include "framework/core/SpecialFolders.h"

#include "framework/core/TextRoutines.h"

#include <QDir>
#include <QStandardPaths>

namespace qv {

QString GetSpecialFolder(int folder)
{
    QString path;
    switch (folder) {
        case CSIDL_COMMON_APPDATA:
            path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
            break;
        case CSIDL_LOCAL_APPDATA:
            path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
            break;
        default:
            return {};
    }
    return AddBackslash(path);
}

QString GetTempDirectory()
{
    return AddBackslash(QDir::tempPath());
}

}  // namespace qv
