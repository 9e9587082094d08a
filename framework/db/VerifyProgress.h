#pragma once

#include <QString>

namespace qv {

// Where table verification and restructuring report what they are doing (a status text on the
// splash window, for instance). The text is shown at once.
class VerifyProgress {
public:
    virtual ~VerifyProgress() = default;
    virtual void setText(const QString &text) = 0;
};

}  // namespace qv
