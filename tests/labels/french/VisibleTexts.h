#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <vector>

namespace qv::test {

// One text a window shows the user, and where it shows it.
struct ShownText {
    QString where;
    QString text;
};
using ShownTexts = std::vector<ShownText>;

// Shown unless hidden itself or inside a hidden parent; the pages of a stack that are not in front
// show as soon as the user turns to them.
inline bool isShownIn(const QWidget &widget, const QWidget &window)
{
    for (const QWidget *w = &widget; w && w != &window; w = w->parentWidget()) {
        const bool stackPage = qobject_cast<const QStackedWidget *>(w->parentWidget()) != nullptr;
        if (w->isHidden() && !stackPage)
            return false;
    }
    return true;
}

// The program marks its data controls (skins, printers, formats...) and its data-bound controls;
// their texts are the user's, not the program's.
inline bool holdsData(const QObject &object)
{
    return object.property("qv_noTranslate").toBool() || object.property("DataField").isValid();
}

inline void addText(ShownTexts &shown, const QObject &object, const char *what, const QString &text)
{
    if (!text.isEmpty())
        shown.push_back({object.objectName() + QLatin1Char('.') + QLatin1String(what), text});
}

inline void addWidgetTexts(ShownTexts &shown, const QWidget &widget)
{
    addText(shown, widget, "toolTip", widget.toolTip());
    if (auto *edit = qobject_cast<const QLineEdit *>(&widget))
        addText(shown, widget, "placeholder", edit->placeholderText());
    else if (auto *plain = qobject_cast<const QPlainTextEdit *>(&widget))
        addText(shown, widget, "placeholder", plain->placeholderText());
    else if (auto *rich = qobject_cast<const QTextEdit *>(&widget))
        addText(shown, widget, "placeholder", rich->placeholderText());
    if (holdsData(widget))
        return;
    if (auto *label = qobject_cast<const QLabel *>(&widget))
        addText(shown, widget, "text", label->text());
    else if (auto *button = qobject_cast<const QAbstractButton *>(&widget))
        addText(shown, widget, "text", button->text());
    else if (auto *group = qobject_cast<const QGroupBox *>(&widget))
        addText(shown, widget, "title", group->title());
    else if (auto *tabs = qobject_cast<const QTabBar *>(&widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                addText(shown, widget, "tab", tabs->tabText(i));
    } else if (auto *combo = qobject_cast<const QComboBox *>(&widget)) {
        // Font names are the system's.
        if (!qobject_cast<const QFontComboBox *>(combo))
            for (int i = 0; i < combo->count(); ++i)
                addText(shown, widget, "item", combo->itemText(i));
    } else if (auto *view = qobject_cast<const QAbstractItemView *>(&widget);
               view && !qobject_cast<const QHeaderView *>(view)) {
        const auto *table = view->model();
        const auto *header = view->findChild<QHeaderView *>();
        for (int column = 0; table && column < table->columnCount(); ++column)
            if (!header || !header->isSectionHidden(column))
                addText(shown, widget, "column",
                        table->headerData(column, Qt::Horizontal).toString());
    }
}

// Every text the window shows or shows on a hover, a click on a tab or a menu: its title, the
// captions, titles, tab texts, hints, place-holders, list items and column captions of its
// controls, the texts of its actions and menus.
inline ShownTexts VisibleTexts(const QWidget &window)
{
    ShownTexts shown;
    addText(shown, window, "windowTitle", window.windowTitle());
    addWidgetTexts(shown, window);
    for (const QWidget *widget : window.findChildren<QWidget *>())
        if (isShownIn(*widget, window))
            addWidgetTexts(shown, *widget);
    for (const QAction *action : window.findChildren<QAction *>()) {
        if (!action->isVisible() || holdsData(*action))
            continue;
        addText(shown, *action, "action", action->text());
        QString plain = action->text();
        plain.remove(QLatin1Char('&'));
        if (action->toolTip() != plain)
            addText(shown, *action, "actionTip", action->toolTip());
    }
    return shown;
}

}  // namespace qv::test
