#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QToolButton>
#include <QWidget>

class QAbstractButton;
class QAction;
class QHBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace qv {

class TQuickAccessToolbar;
class TRibbon;

// One command of the ribbon. The name finds it again (the Quick Access Toolbar stores names), the
// tag says which command it runs, a category other than 0 lets the user put it on the toolbar.
struct TRibbonItem {
    QString name;
    QString caption;
    int tag = 0;
    bool large = false;
    int category = 0;
    QIcon icon;
};

// A large command of a ribbon group: its icon over its caption. Given less room than the caption
// needs on one line, it shows the caption on two, broken where the wider line is the narrowest;
// it is as tall as two lines either way, so the ribbon keeps its height.
class TRibbonButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(QString shownText READ shownText)
public:
    using QToolButton::QToolButton;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The caption as the button draws it at its width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize sizeFor(const QString &caption) const;
    QString twoLines() const;
};

// A captioned group of a ribbon tab: large buttons side by side, small buttons in columns of
// three.
class TRibbonGroup : public QWidget {
    Q_OBJECT
public:
    TRibbonGroup(const QString &caption, TRibbon &ribbon, QWidget *page);

    QToolButton *addItem(const TRibbonItem &item);
    // A setting editor with its caption, in the small items' columns.
    void addEditor(const QString &caption, QWidget *editor);

private:
    // The column of small items that has room for one more.
    QVBoxLayout *smallColumn();

    TRibbon &m_ribbon;
    QHBoxLayout *m_row;
    QVBoxLayout *m_smallColumn = nullptr;
};

// The main window's command bar: the Quick Access Toolbar and the tab row above the pages of the
// tabs, each page a row of groups. Every item click reaches commandTriggered with the item's tag.
class TRibbon : public QWidget {
    Q_OBJECT
public:
    explicit TRibbon(QWidget *parent = nullptr);

    TQuickAccessToolbar *quickAccess() const { return m_quickAccess; }
    int addTab(const QString &caption);
    TRibbonGroup *addGroup(int tab, const QString &caption);
    void setCurrentTab(int tab);
    // A command of the application menu, the drop-down before the tabs.
    QAction *addApplicationCommand(const QString &caption, int tag);
    // The help button at the right end of the tab row; its owner connects its click.
    QToolButton *addHelpButton();

    // Fonts and icons at a form scale in percent; layouts follow.
    void setRibbonScale(int scale);
    int largeIconSize() const;
    int smallIconSize() const;

signals:
    void commandTriggered(int tag);

private:
    friend class TRibbonGroup;
    void itemAdded(QToolButton *button);

    TQuickAccessToolbar *m_quickAccess;
    QTabBar *m_tabs;
    QHBoxLayout *m_tabRow = nullptr;
    QMenu *m_applicationMenu = nullptr;
    QStackedWidget *m_pages;
    QList<QToolButton *> m_items;
    int m_scale = 100;
};

}  // namespace qv
