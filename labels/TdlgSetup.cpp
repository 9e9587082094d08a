#include "labels/TdlgSetup.h"

#include "framework/core/Currency.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/Table.h"
#include "framework/devices/SerialLine.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/language/FormTranslation.h"
#include "framework/widgets/language/THelpBrowser.h"
#include "labels/FieldControlBinding.h"
#include "labels/ProductSettings.h"
#include "labels/TData.h"
#include "ui_TdlgSetup.h"

#include <QDir>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <limits>
#include <utility>
#include <vector>

namespace qv {

namespace {

constexpr int ModalOk = 1;
constexpr int ModalCancel = 2;

// The value a picker keeps while it shows none of its items (a stored value outside its list).
constexpr const char *HeldValue = "heldValue";

using PickerItems = std::vector<std::pair<int, QString>>;

void FillPicker(QComboBox &picker, const PickerItems &items)
{
    picker.clear();
    for (const auto &[value, caption] : items) picker.addItem(caption, value);
}

// Shows the item of the value; a value of no item shows nothing and is kept as it is.
void ShowPickerValue(QComboBox &picker, int value)
{
    picker.setCurrentIndex(picker.findData(value));
    picker.setProperty(HeldValue, value);
}

int PickerValue(const QComboBox &picker)
{
    return picker.currentIndex() >= 0 ? picker.currentData().toInt()
                                      : picker.property(HeldValue).toInt();
}

PickerItems NumberItems(std::initializer_list<int> numbers)
{
    PickerItems items;
    for (int number : numbers) items.emplace_back(number, QString::number(number));
    return items;
}

PickerItems ComPortItems()
{
    PickerItems items;
    for (int port = 1; port <= 9; ++port)
        items.emplace_back(port, QStringLiteral("Com%1").arg(port));
    return items;
}

// The line settings the serial layer can use; the files may hold others, which are shown by their
// own captions and kept until another is chosen.
const PickerItems DataBitsItems = NumberItems({5, 6, 7, 8});
const PickerItems StopBitsItems = {{0, QStringLiteral("1")}, {2, QStringLiteral("2")}};
const PickerItems RefusedDataBits = NumberItems({4});
const PickerItems RefusedStopBits = {{1, QStringLiteral("1.5")}};

// Shows a stored value the system cannot use under its own caption rather than as nothing.
void ShowRefusedValue(QComboBox &picker, const PickerItems &refused, int value)
{
    for (const auto &[number, caption] : refused) {
        if (number == value && picker.findData(value) < 0)
            picker.addItem(caption, value);
    }
    ShowPickerValue(picker, value);
}

// The serial devices plugged in, by the names that stay the same from one start to the next.
QStringList SerialDevices()
{
    QStringList devices;
    const QDir folder(QStringLiteral("/dev/serial/by-id"));
    for (const QString &name :
         folder.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        devices << folder.filePath(name);
    return devices;
}

// Only digits, a sign and the decimal separator: the editor cannot hold a text that is no number.
QValidator *NumberValidator(QObject *owner)
{
    const QString separator = QRegularExpression::escape(QString(CurrentFormat().DecimalSeparator));
    return new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?\\d*(%1\\d*)?").arg(separator)), owner);
}

// Every new item takes the default multiplier, and the item's editors and the price rule work in
// whole ten-thousandths (Currency): an amount they cannot hold would fail the items.
constexpr double LargestAmount = double(std::numeric_limits<int64_t>::max() / Currency::Scale);

bool IsEditing(const TTable &table)
{
    return table.state() == TDataSetState::Edit || table.state() == TDataSetState::Insert;
}

}  // namespace

TdlgSetup::TdlgSetup(TTable &defaults, QWidget *owner)
    : TsBaseChildForm(owner), m_ui(std::make_unique<Ui::TdlgSetup>()), m_defaults(defaults)
{
    m_ui->setupUi(this);
    connect(m_ui->btnOk, &QPushButton::clicked, this, &TdlgSetup::btnOkClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { setModalResult(ModalCancel); });
    // Clicked, Cancel leaves the focus where it is: an editor losing it would first hand over, and
    // report, a text that Cancel then throws away, and its box would swallow the click.
    m_ui->btnCancel->setFocusPolicy(Qt::TabFocus);
    connect(m_ui->btnHelp, &QPushButton::clicked, this,
            [this] { ShowHelpContext(HelpContextOf(this)); });
}

TdlgSetup::~TdlgSetup() = default;

// The lists' texts are translated, so they are filled once the window's language is chosen.
void TdlgSetup::processBeforeCreate()
{
    // The one defaults record; an edit left pending elsewhere is posted by the move.
    m_defaults.first();

    for (TDBEdit *editor : findChildren<TDBEdit *>()) editor->setDataSource(&m_defaults);
    for (TDBEdit *editor : {m_ui->edMultiplier, m_ui->edRound, m_ui->edRemove}) {
        editor->setValidator(NumberValidator(editor));
        editor->setNumberRange(-LargestAmount, LargestAmount);
    }
    auto *binding = new TFieldControlBinding(m_defaults, this);
    binding->bindCheckBox(m_ui->edUseWeightMultiplier, QStringLiteral("UseWeight"));
    const PickerItems fieldItems = FillFieldCombo();
    QComboBox *const replacePickers[] = {m_ui->edReplace1, m_ui->edReplace2, m_ui->edReplace3,
                                         m_ui->edReplace4, m_ui->edReplace5};
    for (int n = 0; n < 5; ++n) {
        FillPicker(*replacePickers[n], fieldItems);
        binding->bindValueList(replacePickers[n], QStringLiteral("ReplaceField%1").arg(n + 1));
    }

    FillPicker(*m_ui->edComPort, ComPortItems());
    SetTranslationIgnored(m_ui->edComPort);
    FillPicker(*m_ui->edBaudRate,
               NumberItems({300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600}));
    FillPicker(*m_ui->edDataBits, DataBitsItems);
    FillPicker(*m_ui->edStopBits, StopBitsItems);
    FillPicker(*m_ui->edParity, {{0, pgettext("parity", "None")},
                                 {1, _("Odd")},
                                 {2, _("Even")},
                                 {3, _("Mark")},
                                 {4, _("Space")}});
    // The settings are words: every value they can hold, and nothing else.
    for (QSpinBox *number :
         {m_ui->edBalOutChar1, m_ui->edBalOutChar2, m_ui->edBalInStrStart, m_ui->edBalInStrLen})
        number->setRange(0, std::numeric_limits<uint16_t>::max());

    m_ui->edPortName->addItems(SerialDevices());
    m_ui->edPortName->lineEdit()->setPlaceholderText(_("None: the Com port's device"));
    for (QComboBox *picker : {m_ui->edBaudRate, m_ui->edDataBits, m_ui->edStopBits, m_ui->edParity})
        connect(picker, &QComboBox::currentIndexChanged, this, &TdlgSetup::showLineProblem);

    m_ui->pagMain->setCurrentIndex(0);
}

void TdlgSetup::showLineProblem()
{
    const QString problem =
        SerialLineProblem({PickerValue(*m_ui->edBaudRate), PickerValue(*m_ui->edDataBits),
                           PickerValue(*m_ui->edStopBits), PickerValue(*m_ui->edParity)});
    m_ui->lbLineProblem->setText(problem);
    m_ui->lbLineProblem->setVisible(!problem.isEmpty());
}

void TdlgSetup::loadSettings()
{
    const TProductSettings &s = ProductSettings;
    m_ui->edUseReceiptPrn->setChecked(s.UseReceiptPrinter);
    m_ui->edShowReceiptPrn->setChecked(s.ShowReceiptPrinter);
    m_ui->edShowLabelPrn->setChecked(s.ShowLabelPrinterDialog);
    ShowPickerValue(*m_ui->edComPort, s.ComPort);
    ShowPickerValue(*m_ui->edBaudRate, s.BaudRate);
    ShowRefusedValue(*m_ui->edDataBits, RefusedDataBits, s.DataBits);
    ShowRefusedValue(*m_ui->edStopBits, RefusedStopBits, s.StopBits);
    ShowPickerValue(*m_ui->edParity, s.Parity);
    m_ui->edPortName->setCurrentText(s.PortName);
    showLineProblem();
    m_ui->edBalInStrStart->setValue(s.ScaleDataStart);
    m_ui->edBalInStrLen->setValue(s.ScaleDataLength);
    m_ui->edBalOutChar1->setValue(s.ScaleCommandTerminator1);
    m_ui->edBalOutChar2->setValue(s.ScaleCommandTerminator2);
    m_ui->edBalOutStr->setText(s.ScaleCommand);
}

void TdlgSetup::storeSettings() const
{
    TProductSettings &s = ProductSettings;
    s.ShowLabelPrinterDialog = m_ui->edShowLabelPrn->isChecked();
    s.ShowReceiptPrinter = m_ui->edShowReceiptPrn->isChecked();
    s.UseReceiptPrinter = m_ui->edUseReceiptPrn->isChecked();
    s.ComPort = static_cast<uint16_t>(PickerValue(*m_ui->edComPort));
    s.BaudRate = PickerValue(*m_ui->edBaudRate);
    s.DataBits = static_cast<uint16_t>(PickerValue(*m_ui->edDataBits));
    s.StopBits = static_cast<uint16_t>(PickerValue(*m_ui->edStopBits));
    s.Parity = static_cast<uint16_t>(PickerValue(*m_ui->edParity));
    s.PortName = m_ui->edPortName->currentText().trimmed();
    s.ScaleDataStart = static_cast<uint16_t>(m_ui->edBalInStrStart->value());
    s.ScaleDataLength = static_cast<uint16_t>(m_ui->edBalInStrLen->value());
    s.ScaleCommandTerminator1 = static_cast<uint16_t>(m_ui->edBalOutChar1->value());
    s.ScaleCommandTerminator2 = static_cast<uint16_t>(m_ui->edBalOutChar2->value());
    s.ScaleCommand = m_ui->edBalOutStr->text();
}

void TdlgSetup::discardEdits()
{
    if (IsEditing(m_defaults))
        m_defaults.cancel();
}

void TdlgSetup::showRefusedEditor()
{
    for (TDBEdit *editor : findChildren<TDBEdit *>()) {
        if (editor->holdsTyping()) {
            for (int page = 0; page < m_ui->pagMain->count(); ++page)
                if (m_ui->pagMain->widget(page)->isAncestorOf(editor))
                    m_ui->pagMain->setCurrentIndex(page);
            editor->setFocus();
            return;
        }
    }
}

void TdlgSetup::formClose(TCloseAction &action)
{
    // Left without OK, a text still being typed is thrown away with the rest: the editor must not
    // hand it to the record, nor report it refused, as the window hides.
    if (modalResult() != ModalOk) {
        for (TDBEdit *editor : findChildren<TDBEdit *>()) editor->showField();
    }
    TsBaseChildForm::formClose(action);
}

void TdlgSetup::btnOkClick()
{
    // A number still being typed counts as it reads, or goes back to the value before it.
    for (QSpinBox *number :
         {m_ui->edBalOutChar1, m_ui->edBalOutChar2, m_ui->edBalInStrStart, m_ui->edBalInStrLen})
        number->interpretText();
    if (IsEditing(m_defaults)) {
        try {
            m_defaults.post();
        } catch (const EDatabaseError &error) {
            // An editor whose text was refused has said why.
            if (error.failure() == TDatabaseFailure::Abandoned)
                showRefusedEditor();
            else
                ShowErrorBox(error.message(), QString(), true);
            return;
        }
    }
    setModalResult(ModalOk);
}

void ShowSoftwarePreferences()
{
    const std::unique_ptr<TdlgSetup> dialog(CreateForm<TdlgSetup>(Data->tblDef));
    dialog->loadSettings();
    if (dialog->showModal() == ModalOk)
        dialog->storeSettings();
    else
        dialog->discardEdits();
}

}  // namespace qv
