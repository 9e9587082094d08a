#pragma once

#include "framework/widgets/windows/TsBaseChildForm.h"

#include <memory>

namespace Ui {
class TdlgSetup;
}

namespace qv {

class TTable;

// The label application's own settings: the print switches and the scale of "QV3.ini", edited in
// plain editors and stored only by OK, and the fill rules and field captions of the defaults
// record, edited in place. OK takes effect only once every editor holds a value it can store and
// the record was posted; Cancel drops the record's edits.
class TdlgSetup : public TsBaseChildForm {
    Q_OBJECT
public:
    explicit TdlgSetup(TTable &defaults, QWidget *owner = nullptr);
    ~TdlgSetup() override;

    // Copies ProductSettings into the plain editors.
    void loadSettings();
    // Copies the plain editors into ProductSettings.
    void storeSettings() const;
    // Drops the defaults record's edits that OK did not post.
    void discardEdits();

protected:
    void processBeforeCreate() override;
    void formClose(TCloseAction &action) override;

private:
    void btnOkClick();
    // Says why the chosen line settings cannot be used here; hidden while they can.
    void showLineProblem();
    // Brings the user to the editor that holds a text its field refused, kept for correction.
    void showRefusedEditor();

    std::unique_ptr<Ui::TdlgSetup> m_ui;
    TTable &m_defaults;
};

// Shows the dialog modally over the defaults record of Data and applies what OK confirmed.
void ShowSoftwarePreferences();

}  // namespace qv
