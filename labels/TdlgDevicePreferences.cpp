#include "labels/TdlgDevicePreferences.h"

#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/devices/ScannerChoices.h"
#include "framework/print/PrinterList.h"
#include "framework/print/Receipt.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/Tag.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/language/FormTranslation.h"
#include "framework/widgets/language/THelpBrowser.h"
#include "labels/CameraList.h"
#include "labels/Commands.h"
#include "labels/ProductSettings.h"
#include "ui_TdlgDevicePreferences.h"

#include <QButtonGroup>
#include <QCompleter>
#include <QLineEdit>

namespace qv {

namespace {

constexpr int ModalOk = 1;
constexpr int ModalCancel = 2;

using TCodes = std::array<int, 5>;

// What a receipt preset button fills in: the width and every code, nothing else.
struct TReceiptPreset {
    Command::Tag tag;
    int width;
    TCodes init, regular, doubled, drawer, cutPaper;
    int formFeed;
};

// Each preset on two lines: the width, the init, regular, double, drawer and cut codes, and the
// form feed.
// clang-format off
constexpr std::array<TReceiptPreset, 5> ReceiptPresets = {{
    {Command::EpsonRP267Preset,   34, {27, 64, 0, 0, 0}, {27, 33, 1, 0, 0},
     {27, 33, 33, 0, 0},   {7, 0, 0, 0, 0},       {0, 0, 0, 0, 0},     0},
    {Command::EpsonRegularPreset, 40, {27, 64, 0, 0, 0}, {27, 33, 1, 0, 0},
     {27, 33, 33, 0, 0},   {27, 112, 0, 50, 50}, {27, 105, 0, 0, 0}, 0},
    {Command::EpsonWidePreset,    40, {27, 64, 0, 0, 0}, {27, 33, 0, 0, 0},
     {27, 33, 32, 0, 0},   {27, 112, 0, 50, 50}, {27, 105, 0, 0, 0}, 0},
    {Command::CitizenPreset,      34, {27, 64, 0, 0, 0}, {20, 0, 0, 0, 0},
     {14, 0, 0, 0, 0},     {0, 0, 0, 0, 0},       {0, 0, 0, 0, 0},     0},
    {Command::HPLaserPreset,      80, {27, 69, 0, 0, 0}, {27, 38, 107, 48, 83},
     {27, 40, 115, 53, 72}, {0, 0, 0, 0, 0},      {0, 0, 0, 0, 0},     12},
}};
// clang-format on

void loadCodes(const std::array<QSpinBox *, 5> &row, const TCodes &codes)
{
    for (size_t i = 0; i < row.size(); ++i) row[i]->setValue(codes[i]);
}

void storeCodes(const std::array<QSpinBox *, 5> &row, TCodes &codes)
{
    for (size_t i = 0; i < row.size(); ++i) codes[i] = row[i]->value();
}

// The stored name chosen in a list that takes no typed text: a name the scheduler no longer
// offers is kept as an entry of its own, and no name leaves nothing chosen, so OK stores back
// what was there.
void choosePrinter(QComboBox &combo, const QString &name)
{
    if (name.isEmpty()) {
        combo.setCurrentIndex(-1);
        return;
    }
    if (combo.findText(name) < 0)
        combo.addItem(name);
    combo.setCurrentIndex(combo.findText(name));
}

}  // namespace

TdlgDevicePreferences::TdlgDevicePreferences(QWidget *owner)
    : TsBaseChildForm(owner), m_ui(std::make_unique<Ui::TdlgDevicePreferences>())
{
    m_ui->setupUi(this);
    Ui::TdlgDevicePreferences &ui = *m_ui;
    m_actionAfterScan = new QButtonGroup(this);
    m_actionAfterScan->addButton(ui.rbDoNothing, 0);
    m_actionAfterScan->addButton(ui.rbNextField, 1);
    m_actionAfterScan->addButton(ui.rbNewLine, 2);
    m_init = {ui.edInit1, ui.edInit2, ui.edInit3, ui.edInit4, ui.edInit5};
    m_regular = {ui.edRegC1, ui.edRegC2, ui.edRegC3, ui.edRegC4, ui.edRegC5};
    m_double = {ui.edDblC1, ui.edDblC2, ui.edDblC3, ui.edDblC4, ui.edDblC5};
    m_drawer = {ui.edDrwO1, ui.edDrwO2, ui.edDrwO3, ui.edDrwO4, ui.edDrwO5};
    m_cutPaper = {ui.edCutP1, ui.edCutP2, ui.edCutP3, ui.edCutP4, ui.edCutP5};
    m_labelPrinters = {ui.edLabelPrinter1, ui.edLabelPrinter2, ui.edLabelPrinter3,
                       ui.edLabelPrinter4, ui.edLabelPrinter5};

    connect(ui.btnOk, &QPushButton::clicked, this, &TdlgDevicePreferences::BtnOkClick);
    connect(ui.btnCancel, &QPushButton::clicked, this, [this] { setModalResult(ModalCancel); });
    SetTag(ui.btnOk, Command::Ok);
    SetTag(ui.btnCancel, Command::Cancel);
    ConnectCommandButtons(this,
                          {{ui.btnEpsonRP267, Command::EpsonRP267Preset},
                           {ui.btnEpsonRegular, Command::EpsonRegularPreset},
                           {ui.btnEpsonWide, Command::EpsonWidePreset},
                           {ui.btnCitizen, Command::CitizenPreset},
                           {ui.btnHPLaser, Command::HPLaserPreset},
                           {ui.btnHelp, Command::Help}},
                          [this](int tag) { ButtonClick(tag); });
    connect(ui.ClientDispCheck, &QCheckBox::toggled, this,
            &TdlgDevicePreferences::ClientDispCheckPropertiesChange);
    connect(ui.edThermalPrinter, &QCheckBox::toggled, this,
            &TdlgDevicePreferences::edThermalPrinterPropertiesChange);
    ui.DisplayOptions->setEnabled(false);
    ui.DisplayCommands->setEnabled(false);

    // Printer, scanner and camera names are names, in every language.
    for (QComboBox *names :
         {ui.edPoleDisplayPrn, ui.edLabelPrinter1, ui.edLabelPrinter2, ui.edLabelPrinter3,
          ui.edLabelPrinter4, ui.edLabelPrinter5, ui.edScanner, ui.edCaptureDevice})
        SetTranslationIgnored(names);
    ui.pagMain->setCurrentIndex(0);
    FillCameraList(*ui.edCaptureDevice);
    ui.edScanner->addItems(ScannerChoices());
    // A name differing only in letter case is another scanner: typing must not be completed
    // into the listed spelling.
    ui.edScanner->completer()->setCaseSensitivity(Qt::CaseSensitive);
    fillPrinterLists();
    LoadDevicePreferences();
}

TdlgDevicePreferences::~TdlgDevicePreferences() = default;

void TdlgDevicePreferences::fillPrinterLists()
{
    m_printers = InstalledPrinters();
    QComboBox &pole = *m_ui->edPoleDisplayPrn;
    pole.addItems(m_printers.Names);
    pole.setCurrentIndex(pole.findText(m_printers.DefaultName));
    if (m_printers.Names.isEmpty())
        return;
    for (QComboBox *slot : m_labelPrinters) slot->addItems(m_printers.Names);
}

bool TdlgDevicePreferences::keepsLabelPrinters()
{
    // With no printer known there is nothing to tell a typed name from.
    if (m_printers.Names.isEmpty())
        return true;
    for (QComboBox *slot : m_labelPrinters) {
        const QString name = slot->currentText();
        // Printing finds the printer by its name with letter case ignored.
        if (name.isEmpty() || m_printers.Names.contains(name, Qt::CaseInsensitive))
            continue;
        const QString message =
            Format(_("No printer named \"%s\" is installed on this computer: the labels of the "
                     "formats that use it would print on the default printer, \"%s\"."),
                   {name, m_printers.DefaultName}) +
            QLatin1Char('\n') + _("Keep this name anyway?");
        if (ShowConfirmBox(_("A label printer is not installed."), message, false) != mrYes) {
            m_ui->pagMain->setCurrentWidget(m_ui->tabLabelPrinter);
            slot->setFocus();
            slot->lineEdit()->selectAll();
            return false;
        }
    }
    return true;
}

void TdlgDevicePreferences::LoadDevicePreferences()
{
    const TAppSystemSettings &s = AppSystemSettings;
    Ui::TdlgDevicePreferences &ui = *m_ui;
    ui.edScanner->setCurrentText(s.OposScanner);
    if (QAbstractButton *action = m_actionAfterScan->button(s.ActionAfterScan))
        action->setChecked(true);
    ui.edCaptureDevice->setCurrentText(s.CaptureDriver);
    ui.edPT600Port->setValue(s.ComPort);

    ui.ClientDispCheck->setChecked(s.ClientDisplayEnabled);
    choosePrinter(*ui.edPoleDisplayPrn, s.PoleDisplay);
    ui.edDisplayRow->setValue(s.DisplayRow);
    ui.edDisplayColumn->setValue(s.DisplayColumn);
    ui.edClearDisplay->setText(s.ClearCommand);
    const std::array<QLineEdit *, 4> starts = {ui.edStart1, ui.edStart2, ui.edStart3, ui.edStart4};
    const std::array<QLineEdit *, 4> ends = {ui.edEnd1, ui.edEnd2, ui.edEnd3, ui.edEnd4};
    for (size_t i = 0; i < starts.size(); ++i) {
        starts[i]->setText(s.Start[i]);
        ends[i]->setText(s.End[i]);
    }
    ui.edScroll1->setChecked(s.ScrollLine1);
    ui.edScrollMessage1->setText(s.ScrollMessage1);
    ui.edScroll2->setChecked(s.ScrollLine2);
    ui.edScrollMessage2->setText(s.ScrollMessage2);

    ui.edNoofCopies->setValue(s.NumberOfReceiptCopies);
    ui.edDotPrnWidth->setValue(s.PrinterWidth);
    ui.edDotPrnMargin->setValue(ReceiptMargin);
    loadCodes(m_init, s.PrinterInitChar);
    loadCodes(m_regular, s.PrinterRegularChar);
    loadCodes(m_double, s.PrinterDoubleChar);
    loadCodes(m_drawer, s.PrinterDrawerChar);
    loadCodes(m_cutPaper, s.PrinterCutPaperChar);
    ui.edFormFeed->setValue(s.PrinterFormFeed);
    ui.edThermalPrinter->setChecked(s.ThermalPrinter);
    ui.edPrintLogo->setChecked(s.PrintLogo);
    ui.edPapWidth->setValue(s.ThermalPaperWidth);
    ui.edLeftMargin->setValue(s.ThermalPaperLeftMargin);
    ui.PapTopMargin->setValue(s.ThermalPaperTopMargin);

    for (size_t slot = 0; slot < m_labelPrinters.size(); ++slot)
        m_labelPrinters[slot]->setCurrentText(s.LabelPrinter[slot]);
    // Label printing asks by the product setting; the system one only follows it.
    ui.edShowLabelPrnDialog->setChecked(ProductSettings.ShowLabelPrinterDialog);
}

void TdlgDevicePreferences::BtnOkClick()
{
    if (!keepsLabelPrinters())
        return;
    TAppSystemSettings &s = AppSystemSettings;
    Ui::TdlgDevicePreferences &ui = *m_ui;
    if (ui.edScanner->currentText() != s.OposScanner) {
        s.OposScanner = ui.edScanner->currentText();
        SendAppMessage(MainForm(), WM_SCANNERRESET);
    }
    s.ActionAfterScan = m_actionAfterScan->checkedId() < 0 ? 0 : m_actionAfterScan->checkedId();
    s.CaptureDriver = ui.edCaptureDevice->currentText();
    s.ComPort = ui.edPT600Port->value();

    s.ClientDisplayEnabled = ui.ClientDispCheck->isChecked();
    s.PoleDisplay = ui.edPoleDisplayPrn->currentText();
    s.DisplayRow = ui.edDisplayRow->value();
    s.DisplayColumn = ui.edDisplayColumn->value();
    s.ClearCommand = ui.edClearDisplay->text();
    s.Start = {ui.edStart1->text(), ui.edStart2->text(), ui.edStart3->text(), ui.edStart4->text()};
    s.End = {ui.edEnd1->text(), ui.edEnd2->text(), ui.edEnd3->text(), ui.edEnd4->text()};
    s.ScrollLine1 = ui.edScroll1->isChecked();
    s.ScrollMessage1 = ui.edScrollMessage1->text();
    s.ScrollLine2 = ui.edScroll2->isChecked();
    s.ScrollMessage2 = ui.edScrollMessage2->text();

    s.NumberOfReceiptCopies = ui.edNoofCopies->value();
    s.PrinterWidth = ui.edDotPrnWidth->value();
    ReceiptMargin = ui.edDotPrnMargin->value();
    storeCodes(m_init, s.PrinterInitChar);
    storeCodes(m_regular, s.PrinterRegularChar);
    storeCodes(m_double, s.PrinterDoubleChar);
    storeCodes(m_drawer, s.PrinterDrawerChar);
    storeCodes(m_cutPaper, s.PrinterCutPaperChar);
    s.PrinterFormFeed = ui.edFormFeed->value();
    s.ThermalPrinter = ui.edThermalPrinter->isChecked();
    s.PrintLogo = ui.edPrintLogo->isChecked();
    s.ThermalPaperWidth = ui.edPapWidth->value();
    s.ThermalPaperLeftMargin = ui.edLeftMargin->value();
    s.ThermalPaperTopMargin = ui.PapTopMargin->value();

    for (size_t slot = 0; slot < m_labelPrinters.size(); ++slot)
        s.LabelPrinter[slot] = m_labelPrinters[slot]->currentText();
    s.ShowLabelPrinterDialog = ui.edShowLabelPrnDialog->isChecked();
    ProductSettings.ShowLabelPrinterDialog = s.ShowLabelPrinterDialog;
    setModalResult(ModalOk);
}

void TdlgDevicePreferences::ButtonClick(int tag)
{
    if (tag == Command::Help) {
        ShowHelpContext(HelpContextOf(this));
        return;
    }
    for (const TReceiptPreset &preset : ReceiptPresets) {
        if (preset.tag != tag)
            continue;
        m_ui->edDotPrnWidth->setValue(preset.width);
        loadCodes(m_init, preset.init);
        loadCodes(m_regular, preset.regular);
        loadCodes(m_double, preset.doubled);
        loadCodes(m_drawer, preset.drawer);
        loadCodes(m_cutPaper, preset.cutPaper);
        m_ui->edFormFeed->setValue(preset.formFeed);
    }
}

void TdlgDevicePreferences::ClientDispCheckPropertiesChange()
{
    const bool on = m_ui->ClientDispCheck->isChecked();
    m_ui->DisplayOptions->setEnabled(on);
    m_ui->DisplayCommands->setEnabled(on);
}

void TdlgDevicePreferences::edThermalPrinterPropertiesChange()
{
    const bool on = m_ui->edThermalPrinter->isChecked();
    m_ui->edPrintLogo->setEnabled(on);
    if (!on)
        m_ui->edPrintLogo->setChecked(false);
}

void ShowDevicePreferences()
{
    const std::unique_ptr<TdlgDevicePreferences> dialog(CreateForm<TdlgDevicePreferences>());
    dialog->showModal();
}

}  // namespace qv
