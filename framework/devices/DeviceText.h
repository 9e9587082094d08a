#pragma once

#include <QString>

namespace qv {

// The text without the blanks and control characters (codes up to 32) at either end, which
// devices put around the data they send.
QString TrimBlanksAndControls(const QString &text);

}  // namespace qv
