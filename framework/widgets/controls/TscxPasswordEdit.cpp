/*
 * Builds a password editor that takes its masking character from a proxy style answering only the
 * password-character hint. A checkable trailing action switches the echo mode between masked and
 * plain.
 */
#include "framework/widgets/controls/TscxPasswordEdit.h"

#include "framework/core/Translation.h"
#include "framework/widgets/controls/HouseFont.h"

#include <QAction>
#include <QProxyStyle>

namespace qv {

namespace {

class PasswordCharacterStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Every other hint is left to the underlying style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return TscxPasswordEdit::PasswordCharacter;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

}  // namespace

TscxPasswordEdit::TscxPasswordEdit(QWidget *owner)
    : QLineEdit(owner), m_reveal(new QAction(_("Show password"), this))
{
    auto *style = new PasswordCharacterStyle;
    // Parenting ties the style's lifetime to the editor, because QWidget::setStyle does not take
    // ownership.
    style->setParent(this);
    setStyle(style);
    QFont font = this->font();
    font.setFamily(QStringLiteral("Zubrintek"));
    // The family is replaced while the point size is fixed at HouseFontSize.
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
