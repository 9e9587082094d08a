/*
 * Builds a record navigator of twelve tool buttons, one per TNavigateBtn in enum order, whose
 * clicks call the matching dataset operation and whose enabled states follow the dataset's
 * signals. Visibility is a bit set, bit n for button n. TsDBNavPanel stacks a navigator over a
 * caption label and sizes itself from the visible button count and the caption's width;
 * TsDBNavEditPanel narrows the visible set and keeps its own size when that set changes.
 */
#include "framework/widgets/controls/TsDBNavPanel.h"

#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/report/TextMeasure.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/WindowRoutines.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int NavigatorHeight = 28;
constexpr int PanelMargin = 4;
constexpr int CaptionMargin = 15;

struct ButtonLook {
    QStyle::StandardPixmap icon;
    const char *hint;
};

// Entries must stay in TNavigateBtn order, since the constructor indexes this table by the enum's
// value.
const std::array<ButtonLook, NavigateButtonCount> ButtonLooks = {{
    {QStyle::SP_MediaSkipBackward, N_("First record")},
    {QStyle::SP_MediaSeekBackward, N_("Prior record")},
    {QStyle::SP_MediaSeekForward, N_("Next record")},
    {QStyle::SP_MediaSkipForward, N_("Last record")},
    {QStyle::SP_FileDialogNewFolder, N_("Insert record")},
    {QStyle::SP_TrashIcon, N_("Delete record")},
    {QStyle::SP_FileDialogDetailedView, N_("Edit record")},
    {QStyle::SP_DialogApplyButton, N_("Post edit")},
    {QStyle::SP_DialogCancelButton, N_("Cancel edit")},
    {QStyle::SP_BrowserReload, N_("Refresh data")},
    {QStyle::SP_DialogSaveButton, N_("Apply updates")},
    {QStyle::SP_DialogDiscardButton, N_("Cancel updates")},
}};

bool Contains(TNavButtonSet buttons, int index)
{
    // The index runs from 0 to 11, so the shifted bit fits the 16-bit set.
    return (buttons & (1u << index)) != 0;
}

}  // namespace

TsDBNavigator::TsDBNavigator(QWidget *owner) : QWidget(owner)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < NavigateButtonCount; ++i) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(true);
        button->setIcon(style()->standardIcon(ButtonLooks[size_t(i)].icon));
        // In English as designed: the window's translation shows it in the language chosen.
        button->setToolTip(QString::fromUtf8(ButtonLooks[size_t(i)].hint));
        // Expanding buttons share the navigator's width equally.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QToolButton::clicked, this, [this, i] { click(TNavigateBtn(i)); });
        layout->addWidget(button);
        m_buttons[size_t(i)] = button;
    }
    setFixedHeight(NavigatorHeight);
    // (1u << 12) - 1 sets bits 0 to 11, so every button starts visible.
    setVisibleButtons(TNavButtonSet((1u << NavigateButtonCount) - 1));
    // With no dataset yet, this disables every button.
    updateButtons();
}

void TsDBNavigator::setDataSource(TDataSet *dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &TDataSet::stateChanged, this, &TsDBNavigator::updateButtons);
        connect(dataSet, &TDataSet::recordChanged, this, &TsDBNavigator::updateButtons);
        connect(dataSet, &TDataSet::dataReset, this, &TsDBNavigator::updateButtons);
        // Queued, so updateButtons runs from the event loop after the dataset is gone, when the
        // QPointer reads null and every button is disabled.
        connect(dataSet, &QObject::destroyed, this, &TsDBNavigator::updateButtons,
                Qt::QueuedConnection);
    }
    updateButtons();
}

void TsDBNavigator::setVisibleButtons(TNavButtonSet buttons)
{
    // Replaces the whole set; a clear bit hides its button.
    m_visible = buttons;
    for (int i = 0; i < NavigateButtonCount; ++i)
        m_buttons[size_t(i)]->setVisible(Contains(buttons, i));
}

int TsDBNavigator::ButtonCount() const
{
    int count = 0;
    // Counts only bits 0 to 11 of the visible set.
    for (int i = 0; i < NavigateButtonCount; ++i) count += Contains(m_visible, i) ? 1 : 0;
    return count;
}

void TsDBNavigator::ButtonEnable(TNavigateBtn button, bool enable)
{
    // Lasts only until the next dataset signal, when updateButtons sets every button's enabled
    // state again.
    m_buttons[size_t(button)]->setEnabled(enable);
}

void TsDBNavigator::ButtonVisible(TNavigateBtn button, bool visible)
{
    setVisibleButtons(visible ? m_visible | NavButton(button) : m_visible & ~NavButton(button));
}

void TsDBNavigator::PostButtonClick()
{
    // The message goes out even when no dataset is set; only the post needs one.
    SendAppMessage(GetActiveWorkFormHandle(), WM_POSTCLICKED);
    if (m_dataSet)
        m_dataSet->post();
}

void TsDBNavigator::click(TNavigateBtn button)
{
    if (!m_dataSet)
        return;
    TDataSet &dataSet = *m_dataSet;
    switch (button) {
        case TNavigateBtn::nbFirst:
            dataSet.first();
            break;
        case TNavigateBtn::nbPrior:
            dataSet.prior();
            break;
        case TNavigateBtn::nbNext:
            dataSet.next();
            break;
        case TNavigateBtn::nbLast:
            dataSet.last();
            break;
        case TNavigateBtn::nbInsert:
            dataSet.insert();
            break;
        case TNavigateBtn::nbDelete:
            // Only a Yes answer deletes; any other answer leaves the record.
            if (ShowConfirmBox(QString(), _("Delete record?"), false) == mrYes)
                dataSet.deleteRecord();
            break;
        case TNavigateBtn::nbEdit:
            dataSet.edit();
            break;
        case TNavigateBtn::nbPost:
            PostButtonClick();
            break;
        case TNavigateBtn::nbCancel:
            dataSet.cancel();
            break;
        case TNavigateBtn::nbRefresh:
            dataSet.refresh();
            break;
        case TNavigateBtn::nbApplyUpdates:
        case TNavigateBtn::nbCancelUpdates:
            // No action here; updateButtons keeps these two disabled.
            break;
    }
}

void TsDBNavigator::updateButtons()
{
    const bool active = m_dataSet && m_dataSet->active();
    const bool editing = active && m_dataSet->state() != TDataSetState::Browse;
    const bool hasRecords = active && !m_dataSet->isEmpty();
    // One entry per button in enum order. Example: an open dataset of three records in Browse
    // state with bof true and eof false gives First and Prior off; Next, Last, Insert, Delete,
    // Edit and Refresh on; Post and Cancel off.
    const bool enabled[NavigateButtonCount] = {
        active && !m_dataSet->bof(), active && !m_dataSet->bof(), active && !m_dataSet->eof(),
        active && !m_dataSet->eof(), active, hasRecords, hasRecords && !editing, editing, editing,
        active,
        // The datasets write at once: there are no cached updates to apply or drop.
        false, false};
    for (int i = 0; i < NavigateButtonCount; ++i) m_buttons[size_t(i)]->setEnabled(enabled[i]);
}

TsDBNavPanel::TsDBNavPanel(QWidget *owner)
    : QFrame(owner), sDBNavigator(new TsDBNavigator(this)), sTextLabel(new QLabel(this))
{
    setFrameShape(QFrame::NoFrame);
    sTextLabel->setAlignment(Qt::AlignCenter);
    sTextLabel->setTextFormat(Qt::PlainText);
    sTextLabel->setForegroundRole(QPalette::WindowText);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sDBNavigator);
    // The label takes any height beyond the navigator's.
    layout->addWidget(sTextLabel, 1);
}

void TsDBNavPanel::ButtonEnable(TNavigateBtn button, bool enable)
{
    sDBNavigator->ButtonEnable(button, enable);
}

void TsDBNavPanel::ButtonVisible(TNavigateBtn button, bool visible)
{
    sDBNavigator->ButtonVisible(button, visible);
}

void TsDBNavPanel::SetWidth(int buttonWidth)
{
    // Example: ten visible buttons at 30 give 304; a caption 320 wide then raises the width to
    // 335.
    int width = buttonWidth * sDBNavigator->ButtonCount() + PanelMargin;
    sDBNavigator->setFixedHeight(NavigatorHeight);
    width = std::max(width, GetTextWidth(sTextLabel->text(), sTextLabel->font()) + CaptionMargin);
    setFixedWidth(width);
}

void TsDBNavPanel::SetCaption(const QString &text)
{
    if (const QWidget *parent = parentWidget()) {
        QFont font = sTextLabel->font();
        // Copies only the parent's point size, keeping the label's other font settings.
        font.setPointSizeF(parent->font().pointSizeF());
        sTextLabel->setFont(font);
    }
    if (!text.isEmpty())
        sTextLabel->setText(text);
    else if (dataSource() && dataSource()->active())
        sTextLabel->setText(
            CaptionedText(_("Number of records"), QString::number(dataSource()->recordCount())));
    // Resizes for the new caption at 30 pixels per button.
    SetWidth(30);
}

TsDBNavEditPanel::TsDBNavEditPanel(QWidget *owner) : TsDBNavPanel(owner)
{
    setVisibleButtons(EditButtons);
    // Sizes the panel after the visible set is narrowed, so the width counts only those buttons.
    SetWidth(30);
}

void TsDBNavEditPanel::setVisibleButtons(TNavButtonSet buttons)
{
    const QSize size = this->size();
    m_visibleButtons = buttons;
    sDBNavigator->setVisibleButtons(buttons);
    // 30 pixels per visible button: for example, 5 visible buttons give 150.
    sDBNavigator->setFixedWidth(sDBNavigator->ButtonCount() * 30);
    // If the navigator's new width moved the panel's size, the old size is restored.
    if (this->size() != size)
        resize(size);
    update();
}

}  // namespace qv
