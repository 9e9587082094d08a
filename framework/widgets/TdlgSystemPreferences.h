#pragma once

#include "framework/widgets/TsBaseChildForm.h"

#include <memory>

class QButtonGroup;

namespace Ui {
class TdlgSystemPreferences;
}

namespace qv {

// The framework's general settings: the query time-out, grid and popup behaviour, the e-mail route
// and the update check. OK copies the controls into AppSystemSettings, applies the query time-out
// to the database session and re-times the system timer; Cancel changes nothing.
class TdlgSystemPreferences : public TsBaseChildForm {
    Q_OBJECT
public:
    explicit TdlgSystemPreferences(QWidget *owner = nullptr);
    ~TdlgSystemPreferences() override;

private:
    void loadSettings();
    void storeSettings() const;
    void btnOkClick();

    std::unique_ptr<Ui::TdlgSystemPreferences> m_ui;
    QButtonGroup *m_emailRoute;
    QButtonGroup *m_connectionType;
};

// Shows the dialog modally and applies what OK confirmed.
void ShowSystemPreferences();

}  // namespace qv
