#pragma once

#include <QString>

namespace qv {

// Facts about this machine that the message relay and the error reports carry.

// The host name, or "Not Available" (translated) when the system has none.
QString GetComputerNameText();

// The identifier of the file system holding rootPath, as "1A2B - 3C4D"; empty when it cannot be
// read.
QString GetVolumeSerialText(const QString &rootPath);
// A volume serial as two groups of four upper-case hexadecimal digits, high word first.
QString VolumeSerialText(quint32 serial);

}  // namespace qv
