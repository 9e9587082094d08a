#pragma once

#include <QString>

namespace qv {

// Shell folder numbers the program asks for. On this platform they map to XDG folders.
inline constexpr int CSIDL_LOCAL_APPDATA = 0x1C;
inline constexpr int CSIDL_COMMON_APPDATA = 0x23;

// The folder for that number with a trailing "/" (common application data = $XDG_DATA_HOME,
// local application data = $XDG_CONFIG_HOME); empty for a number without a counterpart or when
// no home folder is known.
QString GetSpecialFolder(int folder);
// The system's temporary folder with a trailing "/".
QString GetTempDirectory();

}  // namespace qv
