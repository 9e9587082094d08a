#include "framework/widgets/windows/TsBaseForm.h"

#include "framework/widgets/base/Tag.h"
#include "framework/widgets/windows/DialogPresets.h"

namespace qv {

namespace {

bool KeepsPresets(const TsBaseForm &form)
{
    return form.hasDialogBorder() && TagOf(&form) > 0;
}

}  // namespace

void TsBaseForm::saveForm()
{
    if (!KeepsPresets(*this))
        return;
    // What is being typed counts, as it would once the editor is left.
    resetActiveControl();
    SaveDialogPreset(*this, 0, QString(), QString(), QString());
}

void TsBaseForm::loadForm()
{
    if (KeepsPresets(*this))
        LoadDialogPresetValues(*this, 0);
}

}  // namespace qv
