#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QToolButton;

namespace qv {

// The integer "Category" an item of the ribbon carries (a dynamic property). Items of category 0
// belong to the ribbon's design; only the others are kept in the user's Quick Access Toolbar.
int CategoryOf(const QObject *item);
void SetCategory(QObject *item, int category);

// The row of small buttons above the ribbon's tabs, each a link to a ribbon item of the window: a
// click on the link clicks the item, so it runs the same command.
class TQuickAccessToolbar : public QWidget {
    Q_OBJECT
public:
    explicit TQuickAccessToolbar(QWidget *parent = nullptr);

    // A second link to the same item is refused.
    bool addLink(QAbstractButton *item);
    // The linked items in toolbar order.
    QList<QAbstractButton *> links() const;
    void setIconSize(int pixels);
    // Each link's hint shows its item's caption again, once the items were translated anew.
    void showItemCaptions();

    // Links the items named in the file, one object name per line, that the window owns and that
    // are of a category other than 0. A missing file leaves the toolbar as it is.
    void loadLinks(const QWidget &window, const QString &fileName);
    // Replaces the file atomically with the names of the linked items of a category other than
    // 0; false with the reason when it cannot be written, the old file then staying as it was.
    bool saveLinks(const QString &fileName, QString &error) const;

private:
    struct Link {
        QPointer<QAbstractButton> item;
        QToolButton *button;
    };

    void removeDeadLink();

    QHBoxLayout *m_layout;
    QList<Link> m_links;
    int m_iconSize = 16;
};

}  // namespace qv
