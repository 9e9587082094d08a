#include "framework/core/Version.h"

#include "BuildVersion.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>

namespace qv {

QString VersionText;
QString BuildText;
double ProgramVersionNumber = 0;
double DataVersionNumber = 0;

static_assert(build::VersionMajor + build::VersionMinor + build::VersionRelease > 0,
              "the program version must not be 0");

FileVersion ProgramFileVersion()
{
    return {build::VersionMajor, build::VersionMinor, build::VersionRelease, build::VersionBuild};
}

namespace {

bool isOwnExecutable(const QString &fileName)
{
    if (fileName.isEmpty())
        return true;
    const QString own = QCoreApplication::applicationFilePath();
    return !own.isEmpty() &&
           QFileInfo(fileName).canonicalFilePath() == QFileInfo(own).canonicalFilePath();
}

}  // namespace

QString GetFileVersionText(const QString &fileName)
{
    if (!isOwnExecutable(fileName))
        return {};
    const FileVersion v = ProgramFileVersion();
    return QStringLiteral("%1.%2.%3.%4")
        .arg(v.major)
        .arg(v.minor, 2, 10, QLatin1Char('0'))
        .arg(v.release, 2, 10, QLatin1Char('0'))
        .arg(v.build);
}

double GetFileVersionNumber(const QString &fileName)
{
    if (!isOwnExecutable(fileName))
        return 0;
    const FileVersion v = ProgramFileVersion();
    return (v.major * 10000 + v.minor * 100 + v.release) / 10000.0;
}

qint64 VersionTenThousandths(double version)
{
    return std::llround(version * 10000.0);
}

}  // namespace qv
