#pragma once

#include <QString>

namespace qv {

// The text without the blanks and control characters (codes up to 32) at either end, which
// devices put around the data they send.
QString TrimBlanksAndControls(const QString &text);

// The text as a device sent it, for the user to read: control characters are named the way
// device manuals write them (<CR>, <LF>, <STX>, <ETX>; <1B> for others, by their code).
QString ShowControlCharacters(const QString &text);

}  // namespace qv
