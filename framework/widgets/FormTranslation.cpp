#include "framework/widgets/FormTranslation.h"

#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace qv {

void SetLanguage()
{
    const QString language =
        AppSystemSettings.Language == 2 ? QStringLiteral("fr") : QStringLiteral("en");
    if (TextLanguage() != language)
        SetTextLanguage(language);
}

namespace {

// The designed text of one translatable property, kept on the object under its own name.
void translateText(QObject *object, const char *key, const QString &current, const char *domain,
                   const std::function<void(const QString &)> &apply)
{
    const QByteArray property = QByteArray("qv_design_") + key;
    QVariant design = object->property(property.constData());
    if (!design.isValid()) {
        design = current;
        object->setProperty(property.constData(), design);
    }
    const QString text = design.toString();
    if (text.isEmpty())
        return;
    apply(dgettext(domain, text.toUtf8().constData()));
}

void translateWidget(QWidget *widget, const char *domain)
{
    translateText(widget, "toolTip", widget->toolTip(), domain,
                  [widget](const QString &t) { widget->setToolTip(t); });
    if (widget->isWindow())
        translateText(widget, "windowTitle", widget->windowTitle(), domain,
                      [widget](const QString &t) { widget->setWindowTitle(t); });
    if (auto *label = qobject_cast<QLabel *>(widget))
        translateText(label, "text", label->text(), domain,
                      [label](const QString &t) { label->setText(t); });
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        translateText(button, "text", button->text(), domain,
                      [button](const QString &t) { button->setText(t); });
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        translateText(group, "title", group->title(), domain,
                      [group](const QString &t) { group->setTitle(t); });
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        translateText(edit, "placeholderText", edit->placeholderText(), domain,
                      [edit](const QString &t) { edit->setPlaceholderText(t); });
    else if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QByteArray key = "tab" + QByteArray::number(i);
            translateText(tabs, key.constData(), tabs->tabText(i), domain,
                          [tabs, i](const QString &t) { tabs->setTabText(i, t); });
        }
    }
}

void translateAction(QAction *action, const char *domain)
{
    translateText(action, "text", action->text(), domain,
                  [action](const QString &t) { action->setText(t); });
}

}  // namespace

void TranslateForm(QWidget *form, const char *domain)
{
    translateWidget(form, domain);
    for (QWidget *child : form->findChildren<QWidget *>()) translateWidget(child, domain);
    for (QAction *action : form->findChildren<QAction *>()) translateAction(action, domain);
}

}  // namespace qv
