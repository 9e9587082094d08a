/*
 * Keeps a row of tool buttons, each copying a ribbon item's icon and caption and clicking that
 * item when clicked. Each link pairs a guarded pointer to the item with its button. A stretch at
 * the end of the layout keeps the buttons to the left, so new buttons go in before it. When an
 * item is destroyed, its link and button go too. The category property decides which links are
 * loaded from the user's file and saved to it, one object name per line.
 */
#include "framework/widgets/controls/TQuickAccessToolbar.h"

#include "framework/core/AtomicFile.h"
#include "framework/widgets/language/FormTranslation.h"

#include <QAbstractButton>
#include <QFile>
#include <QHBoxLayout>
#include <QTextStream>
#include <QToolButton>

#include <algorithm>

namespace qv {

namespace {

constexpr const char *CategoryProperty = "Category";

}  // namespace

int CategoryOf(const QObject *item)
{
    // A null item, or one without the property, counts as category 0.
    return item ? item->property(CategoryProperty).toInt() : 0;
}

void SetCategory(QObject *item, int category)
{
    item->setProperty(CategoryProperty, category);
}

TQuickAccessToolbar::TQuickAccessToolbar(QWidget *parent)
    : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(1);
    m_layout->addStretch();
}

bool TQuickAccessToolbar::addLink(QAbstractButton *item)
{
    // A null item or one already linked is refused, so each item has at most one button.
    if (!item || std::any_of(m_links.cbegin(), m_links.cend(),
                             [item](const Link &link) { return link.item == item; }))
        return false;
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setIcon(item->icon());
    button->setIconSize(QSize(m_iconSize, m_iconSize));
    button->setToolTip(item->text());
    // The hint follows its item's caption (showItemCaptions), never a design text of its own.
    SetTranslationIgnored(button);
    button->setObjectName(QStringLiteral("qat_") + item->objectName());
    connect(button, &QToolButton::clicked, item, &QAbstractButton::click);
    connect(item, &QObject::destroyed, this, &TQuickAccessToolbar::removeDeadLink);
    // count() - 1 is the stretch's index: with two links the layout holds button, button, stretch,
    // and the third button goes in at index 2.
    m_layout->insertWidget(m_layout->count() - 1, button);
    m_links.append({item, button});
    return true;
}

void TQuickAccessToolbar::showItemCaptions()
{
    for (const Link &link : m_links) {
        if (link.item)
            link.button->setToolTip(link.item->text());
    }
}

QList<QAbstractButton *> TQuickAccessToolbar::links() const
{
    QList<QAbstractButton *> items;
    for (const Link &link : m_links) {
        if (link.item)
            items.append(link.item);
    }
    return items;
}

void TQuickAccessToolbar::removeDeadLink()
{
    // The item being destroyed has already cleared its pointer.
    const auto dead = std::find_if(m_links.begin(), m_links.end(),
                                   [](const Link &link) { return link.item.isNull(); });
    if (dead == m_links.end())
        return;
    // Deleting the button also takes it out of the layout.
    delete dead->button;
    m_links.erase(dead);
}

void TQuickAccessToolbar::setIconSize(int pixels)
{
    m_iconSize = pixels;
    for (const Link &link : std::as_const(m_links)) link.button->setIconSize(QSize(pixels, pixels));
}

void TQuickAccessToolbar::loadLinks(const QWidget &window, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString name = in.readLine().trimmed();
        if (name.isEmpty())
            continue;
        auto *item = window.findChild<QAbstractButton *>(name);
        // Names the window has no button for are skipped too, since CategoryOf(nullptr) is 0;
        // addLink refuses a name listed twice.
        if (CategoryOf(item) != 0)
            addLink(item);
    }
}

bool TQuickAccessToolbar::saveLinks(const QString &fileName, QString &error) const
{
    QByteArray names;
    for (const QAbstractButton *item : links()) {
        // Links to items of category 0 stay on screen but are not written to the file.
        if (CategoryOf(item) != 0)
            names += item->objectName().toUtf8() + '\n';
    }
    return WriteFileAtomically(fileName, names, error);
}

}  // namespace qv
