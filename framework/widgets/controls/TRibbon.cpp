/*
 * Builds a ribbon: a quick access row, a row of tabs, and a stack of pages, one per tab, each
 * holding a row of groups that scrolls sideways. A group lays large items as full-height buttons
 * and puts small items and editors in columns of three. Every item goes through itemAdded, which
 * sizes its icon and turns its click into commandTriggered with the item's tag; commands of the
 * application menu emit the same signal. setRibbonScale derives font and icon sizes from design
 * sizes at a percentage. TRibbonButton breaks a large item's caption onto two lines when the
 * button is narrow.
 */
#include "framework/widgets/controls/TRibbon.h"

#include "framework/core/NumberFormat.h"
#include "framework/core/Translation.h"
#include "framework/widgets/base/Tag.h"
#include "framework/widgets/controls/TQuickAccessToolbar.h"
#include "framework/widgets/controls/TsScrollingPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

constexpr int LargeIconDesignSize = 32;
constexpr int SmallIconDesignSize = 16;
constexpr int FontDesignSize = 9;
constexpr int SmallItemsPerColumn = 3;
constexpr const char *LargeProperty = "RibbonLarge";

int AtScale(int designSize, int scale)
{
    // Scales a design size by a percentage: 32 at 120 gives 38.4, rounded to 38, and 9 at 110
    // gives 9.9, rounded to 10.
    return int(Round(designSize * scale / 100.0));
}

}  // namespace

QSize TRibbonButton::sizeFor(const QString &caption) const
{
    // As a tool button measures itself, for the caption given.
    QStyleOptionToolButton option;
    // initStyleOption supplies the icon size, style and popup mode; only the text is replaced by
    // the caption being measured.
    initStyleOption(&option);
    option.text = caption;
    const QFontMetrics metrics = fontMetrics();
    QSize text = metrics.size(Qt::TextShowMnemonic, caption);
    // Adds one space's advance on each side of the caption as a margin.
    text.rwidth() += 2 * metrics.horizontalAdvance(u' ');
    QSize size(std::max(option.iconSize.width(), text.width()),
               option.iconSize.height() + 4 + text.height());
    option.rect.setSize(size);
    // A split button's arrow part widens it by the style's indicator width.
    if (popupMode() == QToolButton::MenuButtonPopup)
        size.rwidth() += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
    return style()->sizeFromContents(QStyle::CT_ToolButton, &option, size, this);
}

QString TRibbonButton::twoLines() const
{
    const QString caption = text();
    const QFontMetrics metrics = fontMetrics();
    QString best = caption;
    int narrowest = metrics.size(Qt::TextShowMnemonic, caption).width();
    // Tries each space as the line break and keeps the one that gives the narrowest block, whose
    // width is that of its longer line. For "New sales order" the candidates are "New" over "sales
    // order" and "New sales" over "order". A caption without spaces, or one that no break makes
    // narrower, comes back unchanged.
    for (qsizetype space = caption.indexOf(u' '); space >= 0;
         space = caption.indexOf(u' ', space + 1)) {
        QString broken = caption;
        broken[space] = u'\n';
        const int wider = metrics.size(Qt::TextShowMnemonic, broken).width();
        if (wider < narrowest) {
            narrowest = wider;
            best = broken;
        }
    }
    return best;
}

QSize TRibbonButton::sizeHint() const
{
    // As wide as the caption on one line but as high as two, so the same height serves for either
    // way of drawing it.
    return {sizeFor(text()).width(), minimumSizeHint().height()};
}

QSize TRibbonButton::minimumSizeHint() const
{
    // Two lines high even when the caption is one word.
    QString broken = twoLines();
    // An empty second line gives a one-word caption the height of two.
    if (!broken.contains(u'\n'))
        broken += u'\n';
    return sizeFor(broken);
}

QString TRibbonButton::shownText() const
{
    // Only what is painted changes: text() keeps its single line, and the break is chosen again at
    // each paint.
    return width() >= sizeFor(text()).width() ? text() : twoLines();
}

void TRibbonButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text = shownText();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
}

TRibbonGroup::TRibbonGroup(const QString &caption, TRibbon &ribbon, QWidget *page)
    : QWidget(page), m_ribbon(ribbon), m_row(new QHBoxLayout)
{
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 0);
    box->setSpacing(0);
    m_row->setSpacing(1);
    // Items gather at the top left, above the group's centred title.
    m_row->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->addLayout(m_row, 1);
    auto *title = new QLabel(caption, this);
    title->setAlignment(Qt::AlignCenter);
    // Disabled, the title is drawn in the style's dimmed text colour.
    title->setEnabled(false);
    box->addWidget(title);
}

QToolButton *TRibbonGroup::addItem(const TRibbonItem &item)
{
    // Only large items get a TRibbonButton with its two-line caption; small ones are plain tool
    // buttons with the text beside the icon.
    auto *button = item.large ? new TRibbonButton(this) : new QToolButton(this);
    button->setObjectName(item.name);
    button->setText(item.caption);
    button->setIcon(item.icon);
    button->setAutoRaise(true);
    button->setProperty(LargeProperty, item.large);
    SetTag(button, item.tag);
    SetCategory(button, item.category);
    if (item.large) {
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        m_row->addWidget(button);
        // A large item closes the current small column, so the small items after it start a new
        // column to its right.
        m_smallColumn = nullptr;
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        smallColumn()->addWidget(button);
    }
    // Must come after the large property is set, since itemAdded reads it to choose the icon size.
    m_ribbon.itemAdded(button);
    return button;
}

void TRibbonGroup::addEditor(const QString &caption, QWidget *editor)
{
    // The group takes ownership of the editor.
    editor->setParent(this);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    if (!caption.isEmpty()) {
        auto *label = new QLabel(caption, this);
        // The buddy lets the label's mnemonic move the focus to the editor, and lets TDBEdit's
        // caption() find the label.
        label->setBuddy(editor);
        row->addWidget(label);
    }
    row->addWidget(editor, 1);
    // An editor row takes one of the column's three places, as a small button does.
    smallColumn()->addLayout(row);
}

QVBoxLayout *TRibbonGroup::smallColumn()
{
    // A new column starts when there is none or the current one holds three entries: the fourth
    // small item opens a second column.
    if (!m_smallColumn || m_smallColumn->count() == SmallItemsPerColumn) {
        m_smallColumn = new QVBoxLayout;
        m_smallColumn->setSpacing(0);
        m_smallColumn->setAlignment(Qt::AlignTop);
        m_row->addLayout(m_smallColumn);
    }
    return m_smallColumn;
}

TRibbon::TRibbon(QWidget *parent)
    : QWidget(parent),
      m_quickAccess(new TQuickAccessToolbar(this)),
      m_tabs(new QTabBar(this)),
      m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("ribbon"));
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_quickAccess);
    m_tabRow = new QHBoxLayout;
    m_tabRow->setSpacing(2);
    m_tabRow->addWidget(m_tabs);
    m_tabRow->addStretch();
    box->addLayout(m_tabRow);
    m_pages->setFrameShape(QFrame::StyledPanel);
    box->addWidget(m_pages);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // With a Fixed vertical policy the ribbon keeps its hinted height and never grows with the
    // window.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Tab and page indexes match because addTab adds a page and a tab together.
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    // Gives the font and icon sizes at 100 percent before any items exist.
    setRibbonScale(100);
}

int TRibbon::addTab(const QString &caption)
{
    auto *page = new QWidget;
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    // The stretch stays last; addGroup inserts each group before it.
    row->addStretch();
    // A tab whose groups are wider than the window scrolls sideways.
    TsScrollingPage::wrap(*page)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pages->addWidget(page);
    return m_tabs->addTab(caption);
}

QToolButton *TRibbon::addHelpButton()
{
    auto *button = new QToolButton(this);
    button->setObjectName(QStringLiteral("btnRibbonHelp"));
    button->setAutoRaise(true);
    button->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));
    // N_ only marks the text for translation; it is set here as written.
    button->setToolTip(QString::fromUtf8(N_("Help")));
    m_tabRow->addWidget(button);
    return button;
}

QAction *TRibbon::addApplicationCommand(const QString &caption, int tag)
{
    // The File button and its menu are made with the first command, and the button goes first in
    // the tab row, ahead of the tabs.
    if (!m_applicationMenu) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("btnApplicationMenu"));
        button->setText(QString::fromUtf8(N_("File")));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        m_applicationMenu = new QMenu(button);
        button->setMenu(m_applicationMenu);
        m_tabRow->insertWidget(0, button);
    }
    QAction *action = m_applicationMenu->addAction(caption);
    // Each menu command emits the same signal as a ribbon item, carrying its own tag.
    connect(action, &QAction::triggered, this, [this, tag] { emit commandTriggered(tag); });
    return action;
}

void TRibbon::setCurrentTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

TRibbonGroup *TRibbon::addGroup(int tab, const QString &caption)
{
    const auto *scrolling =
        m_pages->widget(tab) ? m_pages->widget(tab)->findChild<TsScrollingPage *>() : nullptr;
    // A tab index with no page, or a page without its scrolling wrapper, gives no group.
    if (!scrolling)
        return nullptr;
    QWidget *page = scrolling->widget();
    // The page's layout is the row made in addTab.
    auto *row = static_cast<QHBoxLayout *>(page->layout());
    auto *group = new TRibbonGroup(caption, *this, page);
    auto *separator = new QFrame(page);
    separator->setFrameShape(QFrame::VLine);
    separator->setFrameShadow(QFrame::Sunken);
    // Before the stretch that keeps the groups to the left.
    row->insertWidget(row->count() - 1, group);
    // Each group is followed by its separator, so the row reads group, line, group, line, stretch.
    row->insertWidget(row->count() - 1, separator);
    return group;
}

void TRibbon::itemAdded(QToolButton *button)
{
    m_items.append(button);
    const int large = button->property(LargeProperty).toBool() ? largeIconSize() : smallIconSize();
    button->setIconSize(QSize(large, large));
    // The tag is read at click time, so a tag set after the item was added still applies.
    connect(button, &QToolButton::clicked, this,
            [this, button] { emit commandTriggered(TagOf(button)); });
}

int TRibbon::largeIconSize() const
{
    return AtScale(LargeIconDesignSize, m_scale);
}

int TRibbon::smallIconSize() const
{
    return AtScale(SmallIconDesignSize, m_scale);
}

void TRibbon::setRibbonScale(int scale)
{
    m_scale = scale;
    QFont font = this->font();
    // At 120 percent the 9 point design font becomes 10.8, rounded to 11; icons become 38 and 19
    // pixels.
    font.setPointSize(AtScale(FontDesignSize, scale));
    setFont(font);
    // Children that were given a font of their own (by an earlier window scaling) keep it unless
    // told.
    for (QWidget *child : findChildren<QWidget *>()) child->setFont(font);
    for (QToolButton *button : std::as_const(m_items)) {
        const int size =
            button->property(LargeProperty).toBool() ? largeIconSize() : smallIconSize();
        button->setIconSize(QSize(size, size));
    }
    // The quick access buttons always use the small icon size.
    m_quickAccess->setIconSize(smallIconSize());
    // The hinted height depends on the font and icon sizes, and the Fixed policy holds the ribbon
    // to it, so the layout must ask for it again.
    updateGeometry();
}

}  // namespace qv
