#pragma once

#include <QString>
#include <QStringList>

namespace qv {

// Where the Windows design read the registry, this program reads configuration files in the data
// folder. Only the keys the program asks for have a counterpart.
enum class RegistryRoot { ClassesRoot, LocalMachine };

// Installed barcode scanners: one section per scanner in this file.
inline constexpr const char *ScannersConfigFile = "Scanners.ini";
inline constexpr const char *OposScannerKeyPath = "\\SOFTWARE\\OLEforRetail\\ServiceOPOS\\Scanner";
inline constexpr const char *OposScannerClassId = "{CCB90182-B81E-11D2-AB74-0040054C3719}";

// Where ScannersConfigFile is: in the data folder.
QString ScannersConfigPath();

// The names of the key's sub-keys: the section names of its configuration file, in file order;
// empty when the key has no counterpart or its file cannot be read.
QStringList GetRegistryKeyNames(RegistryRoot root, const QString &keyPath);
// True when the class has a counterpart whose configuration file exists: the scanner control is
// built in, and counts as installed once scanners are configured.
bool IsClassRegistered(const QString &classId);

}  // namespace qv
