#pragma once

#include "framework/core/MessageBoxes.h"

namespace qv {

// Shows the program's message boxes with the toolkit's standard message box: heading in bold,
// message as plain text, never rich text.
class PlainMessageBoxPresenter : public MessageBoxPresenter {
public:
    int show(TMsgDlgType type, const QString &heading, const QString &message,
             bool sound) override;
    bool inputQuery(const QString &caption, const QString &prompt, QString &value) override;
};

}  // namespace qv
