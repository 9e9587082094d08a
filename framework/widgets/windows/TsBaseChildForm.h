#pragma once

#include "framework/widgets/windows/TsBaseForm.h"

namespace qv {

// The base of every dialog and secondary window. On its first show it is placed (a window with a
// dialog or tool-window frame at its stored position, a sizeable one at its stored position and
// size, always on a visible screen), and its currency and date editors are given the window's
// validation handlers.
class TsBaseChildForm : public TsBaseForm {
    Q_OBJECT
public:
    explicit TsBaseChildForm(QWidget *owner = nullptr);
    // An edit still being typed is dropped, not checked by a window half destroyed.
    ~TsBaseChildForm() override;

protected:
    void afterCreate() override;
    void formShow() override;

private:
    void bindEditorValidation();
};

}  // namespace qv
