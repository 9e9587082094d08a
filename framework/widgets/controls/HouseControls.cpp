/*
 * Gives the house's controls their defaults in their constructors: a 9-point font for labels,
 * group boxes, buttons and the password edit, and a tool bar strip sized to its contents. The
 * password edit swaps its echo character through its own style, and a checkable action switches
 * its echo mode.
 */
#include "framework/widgets/controls/HouseControls.h"

#include "framework/core/Translation.h"

#include <QAction>
#include <QHBoxLayout>
#include <QProxyStyle>

namespace qv {

namespace {

constexpr int HouseFontSize = 9;

void SetHouseFont(QWidget *control)
{
    QFont font = control->font();
    font.setPointSize(HouseFontSize);
    control->setFont(font);
}

class PasswordCharacterStyle : public QProxyStyle {
public:
    // Only the password-character hint is replaced; every other hint goes to the base style.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return TscxPasswordEdit::PasswordCharacter;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TsLabel::TsLabel(QWidget *owner) : QLabel(owner)
{
    setAutoFillBackground(false);
    // Plain text, so the label never reads its text as markup.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    SetHouseFont(this);
}

TscxGroupBox::TscxGroupBox(QWidget *owner) : QGroupBox(owner)
{
    setAutoFillBackground(false);
    SetHouseFont(this);
}

TscxButton::TscxButton(QWidget *owner) : QPushButton(owner)
{
    SetHouseFont(this);
}

TsToolBar::TsToolBar(QWidget *owner) : QToolBar(owner)
{
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

TsToolBarPanel::TsToolBarPanel(QWidget *owner) : QFrame(owner)
{
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
    // A Maximum vertical policy keeps the strip from growing taller than its contents.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
}

void TsLookupComboBox::showPopup()
{
    // Emitted before the popup opens, so a directly connected slot can refill the list the user
    // then sees.
    emit listOpening();
    QComboBox::showPopup();
}

TscxPasswordEdit::TscxPasswordEdit(QWidget *owner)
    : QLineEdit(owner), m_reveal(new QAction(_("Show password"), this))
{
    auto *style = new PasswordCharacterStyle;
    // setStyle does not take ownership, so the style is parented to the edit to be deleted with
    // it.
    style->setParent(this);
    setStyle(style);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Zubrintek"));
    font.setPointSize(HouseFontSize);
    setFont(font);
    setEchoMode(Password);
    m_reveal->setCheckable(true);
    m_reveal->setIcon(QIcon::fromTheme(QStringLiteral("view-reveal-symbolic")));
    addAction(m_reveal, TrailingPosition);
    connect(m_reveal, &QAction::toggled, this,
            [this](bool shown) { setEchoMode(shown ? Normal : Password); });
}

}  // namespace qv
