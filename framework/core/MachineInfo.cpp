#include "framework/core/MachineInfo.h"

#include <QFile>
#include <QSysInfo>

#include <sys/statvfs.h>

#include "framework/core/Translation.h"

namespace qv {

QString GetComputerNameText()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? qv::_("Not Available") : name;
}

QString GetVolumeSerialText(const QString &rootPath)
{
    if (rootPath.isEmpty())
        return {};
    struct statvfs fs {};
    if (statvfs(QFile::encodeName(rootPath).constData(), &fs) != 0)
        return {};
    // The serial is 32 bits wide; the identifier's low word is the one every file system fills in.
    return VolumeSerialText(quint32(fs.f_fsid));
}

QString VolumeSerialText(quint32 serial)
{
    const auto group = [](quint32 word) {
        return QStringLiteral("%1").arg(word, 4, 16, QLatin1Char('0')).toUpper();
    };
    return group(serial >> 16) + QStringLiteral(" - ") + group(serial & 0xFFFF);
}

}  // namespace qv
