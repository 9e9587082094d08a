/*
 * Edits the program-wide settings and message sounds in a modal dialog. The constructor fills the
 * sound lists, loads the current values into the controls and wires the buttons. OK commits any
 * spin-box text still being typed, writes every control back through storeSettings, then reapplies
 * the query time-out and the data system's timer before closing. Cancel closes without writing
 * anything, and each test button plays the sound chosen beside it at the moment of the click.
 */
#include "framework/widgets/program/TdlgSystemPreferences.h"

#include "framework/core/SystemSettings.h"
#include "framework/db/DataNexus.h"
#include "framework/widgets/controls/RadioGroup.h"
#include "framework/widgets/services/MessageSounds.h"
#include "framework/widgets/services/TDataSystem.h"
#include "ui_TdlgSystemPreferences.h"

#include <QButtonGroup>

#include <limits>

namespace qv {

namespace {

constexpr int ModalOk = 1;
constexpr int ModalCancel = 2;

// A value that no button of the group carries as its id leaves the buttons as they were.
void CheckValue(QButtonGroup &group, int value)
{
    if (QAbstractButton *button = group.button(value))
        button->setChecked(true);
}

// A stored value no button stands for is kept rather than replaced by a choice nobody made.
template <typename Setting>
void StoreCheckedValue(const QButtonGroup &group, Setting &setting)
{
    // checkedId is -1 when no button is checked, and the setting is then left alone.
    if (group.checkedId() >= 0)
        setting = static_cast<Setting>(group.checkedId());
}

}  // namespace

TdlgSystemPreferences::TdlgSystemPreferences(QWidget *owner)
    : TsBaseChildForm(owner), m_ui(std::make_unique<Ui::TdlgSystemPreferences>())
{
    m_ui->setupUi(this);
    m_emailRoute = RadioGroup(
        this, {m_ui->edEmailNone, m_ui->edEmailOutlook, m_ui->edEmailDefault, m_ui->edEmailMapi});
    m_connectionType = RadioGroup(
        this, {m_ui->edConnectionProbe, m_ui->edConnectionHttp, m_ui->edConnectionHttps});
    // Any whole number is a setting these keys can hold; the interval only what the timer counts.
    constexpr int Least = std::numeric_limits<int>::min();
    constexpr int Most = std::numeric_limits<int>::max();
    // These spin boxes must admit any value loadSettings may put in them, or setValue would clamp
    // the stored setting and OK would write the clamped value back.
    m_ui->edQueryTimeout->setRange(Least, Most);
    m_ui->edKeyDelay->setRange(Least, Most);
    // A stored interval or port outside these ranges is shown clamped, and OK then writes the
    // clamped value.
    m_ui->edCheckInterval->setRange(0, MaxCheckForUpdatesInterval);
    m_ui->edSmtpPort->setRange(1, MaxSmtpPort);
    // The dialog opens on the first page, whatever page the designer form was saved on.
    m_ui->pagMain->setCurrentIndex(0);
    const QStringList sounds = SoundFiles();
    for (QComboBox *sound : soundChoices()) {
        // Every sound box offers the same list of files.
        sound->clear();
        sound->addItems(sounds);
    }
    // Loaded after the lists are filled, so a listed name is found among the items.
    loadSettings();
    connect(m_ui->btnOk, &QPushButton::clicked, this, &TdlgSystemPreferences::btnOkClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { setModalResult(ModalCancel); });
    const std::array<QPushButton *, 4> tests = {m_ui->edTest1, m_ui->edTest2, m_ui->edTest3,
                                                m_ui->edTest4};
    // Pairs each test button with the sound box in the same place: error, information, warning,
    // confirmation.
    for (size_t n = 0; n < tests.size(); ++n) {
        QComboBox *sound = soundChoices()[n];
        // The box is captured rather than its text, so a click plays whatever is chosen at that
        // moment.
        connect(tests[n], &QPushButton::clicked, this,
                [sound] { PlaySoundName(sound->currentText()); });
    }
}

TdlgSystemPreferences::~TdlgSystemPreferences() = default;

// The one order of the four sound boxes, shared by loading the lists and wiring the test buttons.
std::array<QComboBox *, 4> TdlgSystemPreferences::soundChoices() const
{
    return {m_ui->edErrorMsgSound, m_ui->edInfoMsgSound, m_ui->edWarnMsgSound,
            m_ui->edConfirmMsgSound};
}

void TdlgSystemPreferences::loadSettings()
{
    const TAppSystemSettings &s = AppSystemSettings;
    m_ui->edQueryTimeout->setValue(s.QueryTimeout);
    m_ui->cxCheckBox1->setChecked(s.RememberRecentTabs);
    m_ui->edKeyDelay->setValue(s.SearchKeyDelay);
    m_ui->edHeaderAutoHeight->setChecked(s.GridHeaderAutoHeight);
    m_ui->edAutoDropDown->setChecked(s.FieldImmediateDropdown);
    m_ui->edGridDropDown->setChecked(s.GridImmediateDropdown);
    m_ui->edAppGridFilterCaseInsensitive->setChecked(s.GridFilterCaseInsensitive);
    CheckValue(*m_emailRoute, s.EmailSentType);
    m_ui->edSmtpServer->setText(s.SmtpServer);
    m_ui->edSmtpPort->setValue(s.SmtpPort);
    m_ui->edSmtpUser->setText(s.SmtpUser);
    m_ui->edSenderAddress->setText(s.SenderAddress);
    m_ui->edCheckUpdates->setChecked(s.CheckForUpdates);
    m_ui->edCheckInterval->setValue(s.CheckForUpdatesInterval);
    CheckValue(*m_connectionType, s.UpdateURLConnectionType);
    m_ui->edPlaySound->setChecked(MessageSounds.PlayMessageSound);
    // A name that is no file of the list still shows, and stays what it was.
    m_ui->edErrorMsgSound->setCurrentText(MessageSounds.ErrorSoundFile);
    m_ui->edInfoMsgSound->setCurrentText(MessageSounds.InformationSoundFile);
    m_ui->edWarnMsgSound->setCurrentText(MessageSounds.WarningSoundFile);
    m_ui->edConfirmMsgSound->setCurrentText(MessageSounds.ConfirmationSoundFile);
}

void TdlgSystemPreferences::storeSettings() const
{
    TAppSystemSettings &s = AppSystemSettings;
    s.CheckForUpdates = m_ui->edCheckUpdates->isChecked();
    s.CheckForUpdatesInterval = m_ui->edCheckInterval->value();
    StoreCheckedValue(*m_connectionType, s.UpdateURLConnectionType);
    StoreCheckedValue(*m_emailRoute, s.EmailSentType);
    // Text fields are stored trimmed; the sound names below are stored as shown, even one that no
    // file of the list has.
    s.SmtpServer = m_ui->edSmtpServer->text().trimmed();
    s.SmtpPort = m_ui->edSmtpPort->value();
    s.SmtpUser = m_ui->edSmtpUser->text().trimmed();
    s.SenderAddress = m_ui->edSenderAddress->text().trimmed();
    s.GridFilterCaseInsensitive = m_ui->edAppGridFilterCaseInsensitive->isChecked();
    s.GridHeaderAutoHeight = m_ui->edHeaderAutoHeight->isChecked();
    s.FieldImmediateDropdown = m_ui->edAutoDropDown->isChecked();
    s.GridImmediateDropdown = m_ui->edGridDropDown->isChecked();
    s.SearchKeyDelay = m_ui->edKeyDelay->value();
    s.QueryTimeout = m_ui->edQueryTimeout->value();
    MessageSounds.PlayMessageSound = m_ui->edPlaySound->isChecked();
    MessageSounds.ErrorSoundFile = m_ui->edErrorMsgSound->currentText();
    MessageSounds.InformationSoundFile = m_ui->edInfoMsgSound->currentText();
    MessageSounds.WarningSoundFile = m_ui->edWarnMsgSound->currentText();
    MessageSounds.ConfirmationSoundFile = m_ui->edConfirmMsgSound->currentText();
    s.RememberRecentTabs = m_ui->cxCheckBox1->isChecked();
}

void TdlgSystemPreferences::btnOkClick()
{
    // A number still being typed counts as it reads, or goes back to the value before it.
    m_ui->edQueryTimeout->interpretText();
    m_ui->edKeyDelay->interpretText();
    m_ui->edCheckInterval->interpretText();
    m_ui->edSmtpPort->interpretText();
    // Stored before the two calls below, so what they apply is the values just chosen.
    storeSettings();
    ApplyQueryTimeout();
    // With no data system there is no timer to retime.
    if (DataSystem)
        DataSystem->retimeSystemTimer();
    // Only OK reaches this result, and only after everything has been written.
    setModalResult(ModalOk);
}

void ShowSystemPreferences()
{
    // Made without an owner and freed when the modal loop returns; by then OK has already written
    // the settings.
    const std::unique_ptr<TdlgSystemPreferences> dialog(CreateForm<TdlgSystemPreferences>());
    dialog->showModal();
}

}  // namespace qv
