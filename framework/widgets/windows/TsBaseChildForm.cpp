/*
 * Adds the placement, status-bar and editor-validation steps that dialogs and secondary windows
 * need. They run in formShow, ahead of the base window's own show handling.
 */
#include "framework/widgets/windows/TsBaseChildForm.h"

#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/controls/TsCurrencyEdit.h"
#include "framework/widgets/controls/TsDateEdit.h"

namespace qv {

TsBaseChildForm::TsBaseChildForm(QWidget *owner) : TsBaseForm(owner) {}

TsBaseChildForm::~TsBaseChildForm()
{
    for (auto *edit : findChildren<TsValidatedEdit *>()) {
        // The handler is cleared before undoEdit so that undoing cannot call back into
        // currValidate or dateValidate on this window.
        edit->setValidateHandler({});
        edit->undoEdit();
    }
}

void TsBaseChildForm::afterCreate()
{
    if (createsStatusBar())
        createStatusBar();
}

void TsBaseChildForm::formShow()
{
    if (!isPlain()) {
        if (hasDialogBorder())
            loadFormState(true, false);
        else if (position() < TFormPosition::ScreenCenter)
            loadFormState(true, true);
    }
    if (!mainView() && statusBar())
        statusBar()->hide();
    if (isModal() && hasDialogBorder())
        raise();
    bindEditorValidation();
    // Called last, so the base step that marks the window loaded and re-enables data controls runs
    // after placement and validation are in place.
    TsBaseForm::formShow();
}

void TsBaseChildForm::bindEditorValidation()
{
    // Exactly these classes: an editor derived from them brings its own checks.
    for (auto *edit : findChildren<TsValidatedEdit *>()) {
        // Comparing meta-objects matches only the exact class, whereas qobject_cast would also
        // accept subclasses.
        if (edit->metaObject() == &TsCurrencyEdit::staticMetaObject) {
            auto *currency = static_cast<TsCurrencyEdit *>(edit);
            currency->setValidateHandler(
                [this, currency](TEditValidation &v) { currValidate(*currency, v); });
        } else if (edit->metaObject() == &TsDateEdit::staticMetaObject) {
            auto *date = static_cast<TsDateEdit *>(edit);
            date->setValidateHandler([this, date](TEditValidation &v) { dateValidate(*date, v); });
        }
    }
}

}  // namespace qv
