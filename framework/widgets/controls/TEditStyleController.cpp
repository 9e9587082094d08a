/*
 * Turns the values in StyleControllers into a Qt style sheet for each kind of control group, and
 * applies it to every control bound to the controller. rules() writes the sheet with '@' where a
 * selector belongs, and styleSheet() puts the control's class name there, so the rules reach that
 * class only. bind() records a control and paints it. refresh() drops controls already destroyed
 * and paints the rest again from the values as they stand.
 */
#include "framework/widgets/controls/TEditStyleController.h"

#include "framework/core/StyleControllerValues.h"
#include "framework/widgets/base/ColorConvert.h"

#include <QGuiApplication>
#include <QPalette>
#include <QWidget>

namespace qv {

namespace {

// A fixed colour passed through ColorToQColor, used for the disabled text of the Default and Edit
// kinds.
const int GreyText = static_cast<int>(0xFF000011u);

QString ColorName(int color)
{
    return ColorToQColor(color).name();
}

// Disabled editors and check boxes are filled as the skin fills a disabled editor.
QString DisabledFill()
{
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Base).name();
}

// The editors' border styles: none, single, thick, flat, 3D, ultra flat, office.
QString Border(const TEditStyleLook &look)
{
    // Every value but 0, 2 and 4 draws a 1px solid line in the border colour.
    switch (look.BorderStyle) {
        case 0:
            return QStringLiteral("none");
        case 2:
            return QStringLiteral("2px solid ") + ColorName(look.BorderColor);
        case 4:
            return QStringLiteral("2px inset ") + ColorName(look.BorderColor);
        default:
            return QStringLiteral("1px solid ") + ColorName(look.BorderColor);
    }
}

QString EditLook(const TEditStyleLook &look)
{
    return QStringLiteral("color: %1; background-color: %2; border: %3;")
        .arg(ColorName(look.TextColor), ColorName(look.Color), Border(look));
}

}  // namespace

TEditStyleController::TEditStyleController(TKind kind, const QString &name) : m_kind(kind)
{
    setObjectName(name);
}

void TEditStyleController::bind(QWidget *control)
{
    // A control bound twice is listed once, but it is still painted again.
    if (!m_controls.contains(control))
        m_controls.append(control);
    control->setStyleSheet(styleSheet(*control));
}

void TEditStyleController::refresh()
{
    // A QPointer turns null when its widget is destroyed; dropping those first keeps the loop from
    // dereferencing a dead control.
    m_controls.removeAll(nullptr);
    for (const QPointer<QWidget> &control : std::as_const(m_controls))
        control->setStyleSheet(styleSheet(*control));
}

QString TEditStyleController::rules() const
{
    const TStyleControllerValues &v = StyleControllers;
    switch (m_kind) {
        case TKind::Default:
            return QStringLiteral(
                       "@ { font-family: Tahoma; font-size: %1pt; } "
                       "@:disabled { color: %2; }")
                .arg(v.DefaultStyleFontSize)
                .arg(ColorName(GreyText));
        case TKind::Edit:
            return QStringLiteral(
                       "@ { font-size: %1pt; font-weight: bold; %2 } "
                       "@:focus { %3 } "
                       "@:disabled { background-color: %4; color: %5; }")
                .arg(v.EditStyleFontSize)
                .arg(EditLook(v.EditStyleNormal), EditLook(v.EditStyleFocused), DisabledFill(),
                     ColorName(GreyText));
        case TKind::CheckBox:
            return QStringLiteral(
                       "@ { color: %1; } @:disabled { background-color: %2; color: %3; }")
                .arg(ColorName(v.ChkStyleNormalTextColor), DisabledFill(),
                     ColorName(v.ChkStyleDisabledTextColor));
        case TKind::DisabledCheckBox:
            return QStringLiteral("@:disabled { background-color: %1; }").arg(DisabledFill());
        case TKind::Def:
            return QStringLiteral("@ { font-weight: bold; } @:disabled { color: %1; }")
                .arg(ColorName(v.DefStyleDisabledTextColor));
    }
    // Reached only for a value outside the enum's five kinds, which gets no rules.
    return QString();
}

QString TEditStyleController::styleSheet(const QWidget &control) const
{
    // A selector of the control's own class keeps the look off its pop-ups (context menus).
    QString selector = QString::fromLatin1(control.metaObject()->className());
    // A class in a namespace, such as qv::TDBEdit, carries '::', which a style-sheet selector
    // cannot hold; Qt's style sheets match such a class written with '--' instead, as qv--TDBEdit.
    selector.replace(QStringLiteral("::"), QStringLiteral("--"));
    // Each '@' becomes the selector. For the Def kind and a QLabel the sheet reads "QLabel {
    // font-weight: bold; } QLabel:disabled { color: ... }".
    return rules().replace(u'@', selector);
}

}  // namespace qv
