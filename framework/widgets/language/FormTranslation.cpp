#include "framework/widgets/language/FormTranslation.h"

#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/windows/TsBaseForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabBar>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

#include <algorithm>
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

constexpr const char *IgnoredProperty = "qv_noTranslate";
// Data-bound controls carry the name of their field in this property.
constexpr const char *DataBindingProperty = "DataField";

// A colour picker's items name their colours in English in every language.
const QStringList &ColorNames()
{
    static const QStringList names = {
        QStringLiteral("Black"), QStringLiteral("Maroon"),  QStringLiteral("Green"),
        QStringLiteral("Olive"), QStringLiteral("Navy"),    QStringLiteral("Purple"),
        QStringLiteral("Teal"),  QStringLiteral("Gray"),    QStringLiteral("Silver"),
        QStringLiteral("Red"),   QStringLiteral("Lime"),    QStringLiteral("Yellow"),
        QStringLiteral("Blue"),  QStringLiteral("Fuchsia"), QStringLiteral("Aqua"),
        QStringLiteral("White")};
    return names;
}

QByteArray designProperty(const char *key)
{
    return QByteArray("qv_design_") + key;
}

bool isIgnored(const QObject *object)
{
    return object->property(IgnoredProperty).toBool();
}

// A data-bound control's caption or items are the field's contents; its hints are still design.
bool isDataBound(const QObject *object)
{
    return object->property(DataBindingProperty).isValid();
}

// Qt names the standard buttons of a button box from its own catalog; a design text kept from a
// French start would pin them to French.
bool isNamedByQt(QAbstractButton *button)
{
    const auto *box = qobject_cast<const QDialogButtonBox *>(button->parentWidget());
    return box && box->standardButton(button) != QDialogButtonBox::NoButton;
}

// Qt learns of a new language through events posted to the windows; the box is told at once, so
// that its standard buttons change with the window's other texts.
void renameStandardButtons(QDialogButtonBox *box)
{
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(box, &change);
}

QString translated(const QString &design, const char *domain)
{
    if (design.isEmpty())
        return design;
    const QByteArray source = design.toUtf8();
    const QString inDomain = dgettext(domain, source.constData());
    return inDomain != design ? inDomain : _(source.constData());
}

// The designed text of one translatable property, kept on the object under its own name.
void translateText(QObject *object, const char *key, const QString &current, const char *domain,
                   const std::function<void(const QString &)> &apply)
{
    const QByteArray property = designProperty(key);
    QVariant design = object->property(property.constData());
    if (!design.isValid()) {
        // A text the program set in the language of the moment is kept by its source text.
        design = SourceText(domain, current);
        object->setProperty(property.constData(), design);
    }
    const QString text = design.toString();
    if (!text.isEmpty())
        apply(translated(text, domain));
}

// Items the program fills at run time are data: only a combo box still holding as many items as
// it was designed with has its items translated, and an item designed empty is a slot the
// program names itself.
void translateComboItems(QComboBox *combo, const char *domain)
{
    const QByteArray property = designProperty("items");
    QVariant design = combo->property(property.constData());
    if (!design.isValid()) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << SourceText(domain, combo->itemText(i));
        design = items;
        combo->setProperty(property.constData(), design);
    }
    const QStringList items = design.toStringList();
    if (items.size() != combo->count())
        return;
    for (int i = 0; i < items.size(); ++i) {
        if (!items[i].isEmpty() && !ColorNames().contains(items[i]))
            combo->setItemText(i, translated(items[i], domain));
    }
}

void translateWidget(QWidget *widget, const char *domain)
{
    if (isIgnored(widget))
        return;
    translateText(widget, "toolTip", widget->toolTip(), domain,
                  [widget](const QString &t) { widget->setToolTip(t); });
    if (widget->isWindow())
        translateText(widget, "windowTitle", widget->windowTitle(), domain,
                      [widget](const QString &t) { widget->setWindowTitle(t); });
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        translateText(edit, "placeholderText", edit->placeholderText(), domain,
                      [edit](const QString &t) { edit->setPlaceholderText(t); });
    if (isDataBound(widget))
        return;
    if (auto *box = qobject_cast<QDialogButtonBox *>(widget))
        renameStandardButtons(box);
    if (auto *label = qobject_cast<QLabel *>(widget))
        translateText(label, "text", label->text(), domain,
                      [label](const QString &t) { label->setText(t); });
    else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        if (!isNamedByQt(button))
            translateText(button, "text", button->text(), domain,
                          [button](const QString &t) { button->setText(t); });
    } else if (auto *group = qobject_cast<QGroupBox *>(widget))
        translateText(group, "title", group->title(), domain,
                      [group](const QString &t) { group->setTitle(t); });
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        translateText(plain, "placeholderText", plain->placeholderText(), domain,
                      [plain](const QString &t) { plain->setPlaceholderText(t); });
    else if (auto *rich = qobject_cast<QTextEdit *>(widget))
        translateText(rich, "placeholderText", rich->placeholderText(), domain,
                      [rich](const QString &t) { rich->setPlaceholderText(t); });
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        translateComboItems(combo, domain);
    else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QByteArray key = "tab" + QByteArray::number(i);
            translateText(tabs, key.constData(), tabs->tabText(i), domain,
                          [tabs, i](const QString &t) { tabs->setTabText(i, t); });
        }
    }
}

void translateAction(QAction *action, const char *domain)
{
    if (isIgnored(action))
        return;
    // A menu's title is the text of its action.
    translateText(action, "text", action->text(), domain,
                  [action](const QString &t) { action->setText(t); });
}

// Base windows the form owns (editors, dialogs opened from it) translate themselves, each in its
// own domain and with the texts it sets after translating; other windows it owns, such as its find
// dialog, are translated with it.
bool inOwnedBaseWindow(const QObject *object, const QWidget *form)
{
    for (const QObject *o = object; o && o != form; o = o->parent()) {
        if (qobject_cast<const TsBaseForm *>(o))
            return true;
    }
    return false;
}

}  // namespace

void TranslateForm(QWidget *form, const char *domain)
{
    translateWidget(form, domain);
    for (QWidget *child : form->findChildren<QWidget *>())
        if (!inOwnedBaseWindow(child, form))
            translateWidget(child, domain);
    for (QAction *action : form->findChildren<QAction *>())
        if (!inOwnedBaseWindow(action, form))
            translateAction(action, domain);
}

void SwitchLanguage(int language, QAbstractButton &english, QAbstractButton &french)
{
    AppSystemSettings.Language = language;
    english.setChecked(language == 1);
    french.setChecked(language == 2);
    BroadcastLanguageChange();
}

void SetTranslationIgnored(QObject *object)
{
    object->setProperty(IgnoredProperty, true);
}

}  // namespace qv
