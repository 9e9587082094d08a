#pragma once

#include "framework/widgets/windows/TsBaseChildForm.h"

#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;

namespace Ui {
class TdlgSystemPreferences;
}

namespace qv {

// The framework's general settings: the query time-out, grid and popup behaviour, the e-mail route,
// the update check and the message boxes' sounds. OK copies the controls into AppSystemSettings
// and MessageSounds, applies the query time-out to the database session and re-times the system
// timer; Cancel changes nothing. Each sound's Test plays what its list shows, before OK.
class TdlgSystemPreferences : public TsBaseChildForm {
    Q_OBJECT
public:
    explicit TdlgSystemPreferences(QWidget *owner = nullptr);
    ~TdlgSystemPreferences() override;

private:
    void loadSettings();
    void storeSettings() const;
    void btnOkClick();
    // The error, information, warning and confirmation sounds, in that order.
    std::array<QComboBox *, 4> soundChoices() const;

    std::unique_ptr<Ui::TdlgSystemPreferences> m_ui;
    QButtonGroup *m_emailRoute;
    QButtonGroup *m_connectionType;
};

// Shows the dialog modally and applies what OK confirmed.
void ShowSystemPreferences();

}  // namespace qv
