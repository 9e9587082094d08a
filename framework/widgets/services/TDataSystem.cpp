/*
 * Builds the system module: five edit style controllers, the tooltip font and text colour, and two
 * timers that post to the main form. bindStyles matches each child's "StyleController" property
 * against the controllers' object names and falls back to DefaultStyle for editors; refreshStyles
 * and setCheckBoxTextColor repaint afterwards. The system timer starts at construction; the show
 * timer is not started here and stops after its first tick.
 */
#include "framework/widgets/services/TDataSystem.h"

#include "framework/core/StyleControllerValues.h"
#include "framework/core/SystemSettings.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/ColorConvert.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/windows/TsBaseForm.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolTip>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace qv {

TDataSystem *DataSystem = nullptr;

namespace {

// Identifies the editor kinds that get DefaultStyle when they name no controller.
bool IsEditor(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QComboBox *>(widget) ||
           qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QTextEdit *>(widget);
}

}  // namespace

TDataSystem::TDataSystem(QObject *parent)
    : QObject(parent),
      DefaultStyle(TEditStyleController::TKind::Default, QStringLiteral("DefaultStyle")),
      EditStyle(TEditStyleController::TKind::Edit, QStringLiteral("EditStyle")),
      ChkStyle(TEditStyleController::TKind::CheckBox, QStringLiteral("ChkStyle")),
      dChkStyle(TEditStyleController::TKind::DisabledCheckBox, QStringLiteral("dChkStyle")),
      DefStyle(TEditStyleController::TKind::Def, QStringLiteral("DefStyle"))
{
    setObjectName(QStringLiteral("DataSystem"));
    QToolTip::setFont(QFont(QStringLiteral("Tahoma"), 8));
    // The existing tooltip palette is copied, so only the text colour changes.
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipText, ColorToQColor(static_cast<int>(0xFF000008u)));
    QToolTip::setPalette(hints);

    SystemTimer.setObjectName(QStringLiteral("SystemTimer"));
    // Thirty minutes, until retimeSystemTimer applies the interval setting.
    SystemTimer.setInterval(1800000);
    connect(&SystemTimer, &QTimer::timeout, this, &TDataSystem::systemTimerTimer);
    SystemTimer.start();
    ShowTimer.setObjectName(QStringLiteral("ShowTimer"));
    ShowTimer.setInterval(1000);
    connect(&ShowTimer, &QTimer::timeout, this, &TDataSystem::showTimerTimer);
}

std::array<TEditStyleController *, 5> TDataSystem::controllers()
{
    return {&DefaultStyle, &EditStyle, &ChkStyle, &dChkStyle, &DefStyle};
}

// Gives null for an empty or unknown name, so in bindStyles such a control falls through to the
// editor check.
TEditStyleController *TDataSystem::controllerNamed(const QString &name)
{
    for (TEditStyleController *controller : controllers()) {
        if (controller->objectName() == name)
            return controller;
    }
    return nullptr;
}

void TDataSystem::bindStyles(QWidget *window)
{
    // findChildren searches recursively by default, so controls nested in panels are bound too.
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const QString name = control->property("StyleController").toString();
        if (TEditStyleController *controller = controllerNamed(name))
            controller->bind(control);
        else if (IsEditor(control))
            DefaultStyle.bind(control);
    }
}

void TDataSystem::refreshStyles()
{
    for (TEditStyleController *controller : controllers()) controller->refresh();
}

void TDataSystem::setCheckBoxTextColor(int color)
{
    // Normal and disabled text both take the colour, but only ChkStyle is repainted, not
    // dChkStyle.
    StyleControllers.ChkStyleNormalTextColor = color;
    StyleControllers.ChkStyleDisabledTextColor = color;
    ChkStyle.refresh();
}

void TDataSystem::retimeSystemTimer()
{
    // The clamp keeps the product below within what the timer accepts; for example, a setting of
    // 60 starts the timer at 60 * MillisecondsPerMinute.
    const int minutes =
        std::min(AppSystemSettings.CheckForUpdatesInterval, MaxCheckForUpdatesInterval);
    if (minutes > 0) {
        SystemTimer.start(minutes * MillisecondsPerMinute);
    } else {
        // A setting of 0 or less leaves the timer stopped with interval 0.
        SystemTimer.stop();
        SystemTimer.setInterval(0);
    }
}

void TDataSystem::systemTimerTimer()
{
    // Turning the setting off stops the timer only at its next tick, not at once.
    if (AppSystemSettings.CheckForUpdates)
        PostAppMessage(MainForm(), WM_CHECKUPDATES);
    else
        SystemTimer.stop();
}

void TDataSystem::showTimerTimer()
{
    PostAppMessage(MainForm(), WM_AFTERSHOW);
    // Stopping here makes WM_AFTERSHOW post once for each start of the show timer.
    ShowTimer.stop();
}

}  // namespace qv
