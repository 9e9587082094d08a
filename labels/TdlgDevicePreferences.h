#pragma once

#include "framework/print/PrinterList.h"
#include "framework/widgets/windows/TsBaseChildForm.h"

#include <array>
#include <memory>

class QButtonGroup;
class QComboBox;
class QSpinBox;

namespace Ui {
class TdlgDevicePreferences;
}

namespace qv {

// The device preferences: the scanner and what follows a scan, the camera, the data terminal's
// port, the customer display, the receipt printer's codes and the five label printers. They edit
// the system settings in memory; OK stores them, Cancel leaves them, and the settings file is
// written when the main window closes.
class TdlgDevicePreferences : public TsBaseChildForm {
    Q_OBJECT
public:
    explicit TdlgDevicePreferences(QWidget *owner = nullptr);
    ~TdlgDevicePreferences() override;

    // Fills the controls from the settings.
    void LoadDevicePreferences();
    // Stores the controls into the settings; a changed scanner name (letter case counts) reopens
    // the scanner through the main window before the rest is stored. A label printer name that
    // no installed printer has is stored only when the user keeps it; otherwise the dialog stays
    // on that name.
    void BtnOkClick();
    // The receipt presets and the Help button, by their buttons' tags.
    void ButtonClick(int tag);

private:
    using TCodeRow = std::array<QSpinBox *, 5>;

    void ClientDispCheckPropertiesChange();
    void edThermalPrinterPropertiesChange();
    void fillPrinterLists();
    // False when the user would rather correct a label printer name no printer has.
    bool keepsLabelPrinters();

    std::unique_ptr<Ui::TdlgDevicePreferences> m_ui;
    QButtonGroup *m_actionAfterScan;
    TCodeRow m_init, m_regular, m_double, m_drawer, m_cutPaper;
    std::array<QComboBox *, 5> m_labelPrinters;
    TPrinterList m_printers;
};

// Shows the device preferences modally over the main window.
void ShowDevicePreferences();

}  // namespace qv
