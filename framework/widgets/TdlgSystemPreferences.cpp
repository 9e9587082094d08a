#include "framework/widgets/TdlgSystemPreferences.h"

#include "framework/core/SystemSettings.h"
#include "framework/db/DataNexus.h"
#include "framework/widgets/DataSystem.h"
#include "framework/widgets/RadioGroup.h"
#include "ui_TdlgSystemPreferences.h"

#include <QButtonGroup>

#include <limits>

namespace qv {

namespace {

constexpr int ModalOk = 1;
constexpr int ModalCancel = 2;

void CheckValue(QButtonGroup &group, int value)
{
    if (QAbstractButton *button = group.button(value))
        button->setChecked(true);
}

// A stored value no button stands for is kept rather than replaced by a choice nobody made.
template <typename Setting>
void StoreCheckedValue(const QButtonGroup &group, Setting &setting)
{
    if (group.checkedId() >= 0)
        setting = static_cast<Setting>(group.checkedId());
}

}  // namespace

TdlgSystemPreferences::TdlgSystemPreferences(QWidget *owner)
    : TsBaseChildForm(owner), m_ui(std::make_unique<Ui::TdlgSystemPreferences>())
{
    m_ui->setupUi(this);
    m_emailRoute = RadioGroup(this, {m_ui->edEmailNone, m_ui->edEmailOutlook, m_ui->edEmailDefault,
                                     m_ui->edEmailMapi});
    m_connectionType = RadioGroup(
        this, {m_ui->edConnectionProbe, m_ui->edConnectionHttp, m_ui->edConnectionHttps});
    // Any whole number is a setting these keys can hold; the interval only what the timer counts.
    constexpr int Least = std::numeric_limits<int>::min();
    constexpr int Most = std::numeric_limits<int>::max();
    m_ui->edQueryTimeout->setRange(Least, Most);
    m_ui->edKeyDelay->setRange(Least, Most);
    m_ui->edCheckInterval->setRange(0, MaxCheckForUpdatesInterval);
    m_ui->edSmtpPort->setRange(1, MaxSmtpPort);
    m_ui->pagMain->setCurrentIndex(0);
    loadSettings();
    connect(m_ui->btnOk, &QPushButton::clicked, this, &TdlgSystemPreferences::btnOkClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { setModalResult(ModalCancel); });
}

TdlgSystemPreferences::~TdlgSystemPreferences() = default;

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
}

void TdlgSystemPreferences::storeSettings() const
{
    TAppSystemSettings &s = AppSystemSettings;
    s.CheckForUpdates = m_ui->edCheckUpdates->isChecked();
    s.CheckForUpdatesInterval = m_ui->edCheckInterval->value();
    StoreCheckedValue(*m_connectionType, s.UpdateURLConnectionType);
    StoreCheckedValue(*m_emailRoute, s.EmailSentType);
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
    s.RememberRecentTabs = m_ui->cxCheckBox1->isChecked();
}

void TdlgSystemPreferences::btnOkClick()
{
    // A number still being typed counts as it reads, or goes back to the value before it.
    m_ui->edQueryTimeout->interpretText();
    m_ui->edKeyDelay->interpretText();
    m_ui->edCheckInterval->interpretText();
    m_ui->edSmtpPort->interpretText();
    storeSettings();
    ApplyQueryTimeout();
    if (DataSystem)
        DataSystem->retimeSystemTimer();
    setModalResult(ModalOk);
}

void ShowSystemPreferences()
{
    const std::unique_ptr<TdlgSystemPreferences> dialog(CreateForm<TdlgSystemPreferences>());
    dialog->showModal();
}

}  // namespace qv
