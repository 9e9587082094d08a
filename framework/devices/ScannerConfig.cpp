#include "framework/devices/ScannerConfig.h"

#include "framework/core/IniFile.h"
#include "framework/core/RegistryStandIn.h"

#include <algorithm>

namespace qv {

std::optional<ScannerConfig> ReadScannerConfig(const QString &deviceName)
{
    const IniFile file(ScannersConfigPath());
    const QStringList sections = file.sections();
    const auto found = std::find_if(sections.begin(), sections.end(), [&](const QString &name) {
        return name.trimmed().compare(deviceName.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (found == sections.end())
        return std::nullopt;
    const QString &section = *found;

    ScannerConfig config;
    const SerialLineSettings d;
    config.Backend = file.readString(section, QStringLiteral("Backend"), QString()).trimmed();
    config.Device = file.readString(section, QStringLiteral("Device"), QString()).trimmed();
    config.Line.BaudRate = file.readInteger(section, QStringLiteral("Baud Rate"), d.BaudRate);
    config.Line.DataBits = file.readInteger(section, QStringLiteral("DataBits"), d.DataBits);
    config.Line.StopBits = file.readInteger(section, QStringLiteral("StopBits"), d.StopBits);
    config.Line.Parity = file.readInteger(section, QStringLiteral("Parity"), d.Parity);
    config.Terminator = file.readInteger(section, QStringLiteral("Terminator"), 0);
    config.KeyboardLayout =
        file.readString(section, QStringLiteral("Keyboard Layout"), QString()).trimmed();
    return config;
}

}  // namespace qv
