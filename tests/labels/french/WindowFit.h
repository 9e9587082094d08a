/*
 * Finds, for one window, the texts that do not show whole and the places where the window opens
 * off its screen or off its owner's centre. WindowFit keeps the window by reference and adds
 * messages to a list that is never cleared. cutTexts measures the page in front, then turns each
 * visible tab bar to each of its other tabs and measures again. measure sends each visible control
 * to a measurer for its type. Each measurer works out the text's width with textWidth and the room
 * from the style's metrics for the control, then hands both to check, which records a message
 * through cut. PlacementFaults is separate and checks where the window opened against the screen
 * and its owner.
 */
#pragma once

#include "tests/labels/french/VisibleTexts.h"

#include "framework/widgets/base/FormStyle.h"
#include "framework/widgets/base/WindowRoutines.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace qv::test {

// The style options the controls paint with, reached through their own (protected) builders.
struct ButtonOptions : QPushButton {
    using QPushButton::initStyleOption;
};
struct ToolButtonOptions : QToolButton {
    using QToolButton::initStyleOption;
};
struct CheckBoxOptions : QCheckBox {
    using QCheckBox::initStyleOption;
};
struct RadioButtonOptions : QRadioButton {
    using QRadioButton::initStyleOption;
};
struct ComboBoxOptions : QComboBox {
    using QComboBox::initStyleOption;
};
struct LineEditOptions : QLineEdit {
    using QLineEdit::initStyleOption;
};
struct TabBarOptions : QTabBar {
    using QTabBar::initStyleOption;
};
struct GroupBoxOptions : QGroupBox {
    using QGroupBox::initStyleOption;
};

// The texts of one window that do not show whole, each told with the control, the text, the
// width it needs and the width it has.
class WindowFit {
public:
    // The window must outlive this object. m_cut is never cleared, so a second call to cutTexts
    // returns the first call's messages again.
    explicit WindowFit(QWidget &window) : m_window(window) {}

    // Turns to every tab of the window in turn (the ribbon's too) and measures what each shows;
    // the tabs shown before are shown again afterwards.
    QStringList cutTexts()
    {
        // The page in front is measured first; the loop below measures only the other tabs.
        measureShown();
        for (QTabBar *tabs : m_window.findChildren<QTabBar *>()) {
            if (!tabs->isVisible())
                continue;
            // Restored after the loop, so the window is left showing the tabs it showed before.
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == current || !tabs->isTabVisible(i))
                    continue;
                tabs->setCurrentIndex(i);
                // Runs the posted layout requests, so the page just turned to has its real sizes
                // before it is measured; otherwise its controls would keep sizes from before they
                // were laid out.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                measureShown();
            }
            tabs->setCurrentIndex(current);
        }
        // Controls outside the tab pages are measured once for each page, so a text cut there
        // would be listed once for each page; only the first of each message is kept.
        m_cut.removeDuplicates();
        return m_cut;
    }

private:
    // The width of the text's widest line, in whole pixels that hold it all.
    static int textWidth(const QFont &font, const QString &text, bool mnemonic = false)
    {
        const QFontMetricsF metrics(font);
        int widest = 0;
        for (QString line : lines(text)) {
            if (mnemonic) {
                // "&&" shows one "&", a single "&" underlines the next letter.
                line.replace(QLatin1String("&&"), QString(QChar(0x1)));
                line.remove(QLatin1Char('&'));
                line.replace(QChar(0x1), QLatin1Char('&'));
            }
            widest = std::max(widest, int(std::ceil(metrics.horizontalAdvance(line))));
        }
        return widest;
    }

    // A plain text breaks its line at a carriage return as at a line feed.
    static QStringList lines(const QString &text)
    {
        // Compiled once for all calls. "\r\n" comes first, so a CRLF counts as one break rather
        // than two breaks around an empty line.
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
        return text.split(lineBreak);
    }

    void cut(const QWidget &widget, const QString &text, int needed, int room)
    {
        // Names the control by its object name, or by its class name when it has none, as in:
        // btnView "Preview": needs 62 px, has 54.
        m_cut << QStringLiteral("%1 \"%2\": needs %3 px, has %4")
                     .arg(widget.objectName().isEmpty()
                              ? QString::fromLatin1(widget.metaObject()->className())
                              : widget.objectName(),
                          text)
                     .arg(needed)
                     .arg(room);
    }

    void check(const QWidget &widget, const QString &text, int needed, int room)
    {
        // Empty texts are never reported, and a text exactly as wide as its room fits.
        if (!text.isEmpty() && needed > room)
            cut(widget, text, needed, room);
    }

    // The part of the control that its parents leave in view, in the window's coordinates;
    // controls in a scrolled area are in view once scrolled to.
    static QRect inView(const QWidget &widget)
    {
        // Intersects the control's rectangle with each ancestor's rectangle, all in the window's
        // coordinates, up to the window.
        const QWidget *window = widget.window();
        QRect shown(widget.mapTo(window, QPoint(0, 0)), widget.size());
        for (const QWidget *parent = widget.parentWidget(); parent && parent != window;
             parent = parent->parentWidget()) {
            // Inside a scroll area's viewport, the clipping by the viewport and by its ancestors
            // is not counted, and neither is the window's edge.
            if (auto *area = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
                area && area->viewport() == parent)
                return shown;
            shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
        }
        return shown & window->rect();
    }

    void measure(const QWidget &widget)
    {
        // Combo boxes are measured even when they hold data; other data controls are skipped.
        if (holdsData(widget) && !qobject_cast<const QComboBox *>(&widget))
            return;
        const QRect shown = inView(widget);
        // A control clipped by a parent is reported with its full width against the width left in
        // view. A control 120 px wide with 80 px in view reads "needs 120 px, has 80". Clipping in
        // height alone is also reported, but still with widths.
        if (shown.size() != widget.size() && hasText(widget))
            cut(widget, shownText(widget), widget.width(), shown.width());
        // The order matters: QHeaderView is an item view, so it has to be tested before
        // QAbstractItemView. A QFontComboBox is a QComboBox and goes to measureCombo.
        if (auto *label = qobject_cast<const QLabel *>(&widget))
            measureLabel(*label);
        else if (auto *button = qobject_cast<const QPushButton *>(&widget))
            measureButton(*button);
        else if (auto *tool = qobject_cast<const QToolButton *>(&widget))
            measureToolButton(*tool);
        else if (auto *check = qobject_cast<const QCheckBox *>(&widget))
            measureCheck(*check);
        else if (auto *radio = qobject_cast<const QRadioButton *>(&widget))
            measureRadio(*radio);
        else if (auto *group = qobject_cast<const QGroupBox *>(&widget))
            measureGroup(*group);
        else if (auto *tabs = qobject_cast<const QTabBar *>(&widget))
            measureTabs(*tabs);
        else if (auto *combo = qobject_cast<const QComboBox *>(&widget))
            measureCombo(*combo);
        else if (auto *edit = qobject_cast<const QLineEdit *>(&widget))
            measurePlaceholder(*edit);
        else if (auto *spin = qobject_cast<const QAbstractSpinBox *>(&widget))
            measureSpin(*spin);
        else if (auto *header = qobject_cast<const QHeaderView *>(&widget))
            measureHeader(*header);
        else if (auto *view = qobject_cast<const QAbstractItemView *>(&widget))
            measureCells(*view);
        else if (auto *bar = qobject_cast<const QToolBar *>(&widget))
            measureToolBar(*bar);
    }

    static bool hasText(const QWidget &widget) { return !shownText(widget).isEmpty(); }

    // The same texts the measurers check: a label's text, a button's caption, a group's title, a
    // combo's current text, and nothing for other controls.
    static QString shownText(const QWidget &widget)
    {
        if (auto *label = qobject_cast<const QLabel *>(&widget))
            return label->text();
        if (auto *button = qobject_cast<const QAbstractButton *>(&widget))
            return button->text();
        if (auto *group = qobject_cast<const QGroupBox *>(&widget))
            return group->title();
        if (auto *combo = qobject_cast<const QComboBox *>(&widget))
            return combo->currentText();
        return QString();
    }

    void measureLabel(const QLabel &label)
    {
        const QString text = label.text();
        if (text.isEmpty())
            return;
        // Wrapped labels and labels showing rich text are left to the label's own layout; a
        // wrapped label is checked in height at its present width.
        if (label.wordWrap() ||
            (Qt::mightBeRichText(text) && label.textFormat() != Qt::PlainText)) {
            // The label's own layout of its text: its longest word and the lines at its width.
            const int needed = label.minimumSizeHint().width();
            check(label, text, needed, label.width());
            const int height =
                label.wordWrap() ? label.heightForWidth(label.width()) : label.sizeHint().height();
            check(label, text, height, label.height());
            return;
        }
        // A plain label: the room is the contents width, less the margin on each side and less the
        // indent. An indent of -1 on a framed label counts as half an "x"; with an "x" 7 px wide
        // that is 3 px.
        const QFontMetrics metrics(label.font());
        int room = label.contentsRect().width() - 2 * label.margin();
        int indent = label.indent();
        if (indent < 0 && label.frameWidth() > 0)
            indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
        room -= std::max(indent, 0);
        // The ampersands are read as a shortcut marker only when the label has a buddy.
        check(label, text, textWidth(label.font(), text, label.buddy() != nullptr), room);
        // One font line for each line of text: three lines at 16 px need 48 px of contents height.
        check(label, text, int(lines(text).size()) * metrics.height(),
              label.contentsRect().height() - 2 * label.margin());
    }

    void measureButton(const QPushButton &button)
    {
        // Calls the button's protected initStyleOption through a member pointer taken from the
        // subclass at the top of the file; no subclass object is ever created. The other measurers
        // build their style options the same way.
        QStyleOptionButton option;
        (button.*&ButtonOptions::initStyleOption)(&option);
        const QStyle &style = *button.style();
        // The room is the width less the button margin and the frame on both sides. An
        // auto-default button also loses its default indicator on both sides, an icon takes its
        // width plus a 4 px gap, and a menu takes the indicator's width.
        int room = button.width() - style.pixelMetric(QStyle::PM_ButtonMargin, &option, &button) -
                   2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
        if (option.features & QStyleOptionButton::AutoDefaultButton)
            room -= 2 * style.pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, &button);
        if (!option.icon.isNull())
            room -= option.iconSize.width() + 4;
        if (button.menu())
            room -= style.pixelMetric(QStyle::PM_MenuButtonIndicator, &option, &button);
        check(button, button.text(), textWidth(button.font(), button.text(), true), room);
    }

    void measureToolButton(const QToolButton &button)
    {
        // Icon-only buttons, and follow-style buttons that have an icon, are treated as showing no
        // text and are skipped.
        if (button.toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (button.toolButtonStyle() == Qt::ToolButtonFollowStyle && !button.icon().isNull()))
            return;
        QStyleOptionToolButton option;
        (button.*&ToolButtonOptions::initStyleOption)(&option);
        const QStyle &style = *button.style();
        const int frame = style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
        // The button part of the tool button's rectangle, less the frame on both sides; a text
        // beside an icon also loses the icon's width and a 4 px gap.
        int room =
            style.subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, &button)
                .width() -
            2 * frame;
        if (button.toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !option.icon.isNull())
            room -= option.iconSize.width() + 4;
        // A ribbon button may break its caption over two lines; it tells what it shows.
        const QVariant shown = button.property("shownText");
        const QString text = shown.isValid() ? shown.toString() : button.text();
        check(button, text, textWidth(button.font(), text, true), room);
    }

    void measureCheck(const QCheckBox &box)
    {
        QStyleOptionButton option;
        (box.*&CheckBoxOptions::initStyleOption)(&option);
        const QStyle &style = *box.style();
        // The check box's indicator and the spacing after it come out of the width.
        const int room = box.width() - style.pixelMetric(QStyle::PM_IndicatorWidth, &option, &box) -
                         style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, &box);
        check(box, box.text(), textWidth(box.font(), box.text(), true), room);
    }

    void measureRadio(const QRadioButton &radio)
    {
        QStyleOptionButton option;
        (radio.*&RadioButtonOptions::initStyleOption)(&option);
        const QStyle &style = *radio.style();
        const int room = radio.width() -
                         style.pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &option, &radio) -
                         style.pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, &radio);
        check(radio, radio.text(), textWidth(radio.font(), radio.text(), true), room);
    }

    void measureGroup(const QGroupBox &group)
    {
        if (group.title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        (group.*&GroupBoxOptions::initStyleOption)(&option);
        // The title's left offset plus its width must fit the group's width: a title starting at 8
        // px and 130 px wide needs 138.
        const QRect title = group.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                          QStyle::SC_GroupBoxLabel, &group);
        const int needed = textWidth(group.font(), group.title(), true);
        check(group, group.title(), title.left() + needed, group.width());
    }

    void measureTabs(const QTabBar &tabs)
    {
        // Scroll arrows mean some tab is out of view.
        for (const QToolButton *arrow : tabs.findChildren<QToolButton *>())
            if (arrow->isVisible())
                cut(tabs, QStringLiteral("(scroll arrows)"), 0, tabs.width());
        for (int i = 0; i < tabs.count(); ++i) {
            if (!tabs.isTabVisible(i))
                continue;
            QStyleOptionTab option;
            (tabs.*&TabBarOptions::initStyleOption)(&option, i);
            const QRect tab = tabs.tabRect(i);
            // The text rectangle the style leaves inside the tab, after its icon, close button and
            // padding.
            const QRect room =
                tabs.style()->subElementRect(QStyle::SE_TabBarTabText, &option, &tabs);
            const int needed = textWidth(tabs.font(), tabs.tabText(i), true);
            check(tabs, tabs.tabText(i), needed, room.width());
            // A tab that lies past the bar's edge needs the bar to reach its right edge: a tab
            // ending at x = 299 needs 300 px.
            if (!tabs.rect().contains(tab))
                cut(tabs, tabs.tabText(i) + QStringLiteral(" (out of view)"), tab.right() + 1,
                    tabs.width());
        }
    }

    void measureCombo(const QComboBox &combo)
    {
        QStyleOptionComboBox option;
        (combo.*&ComboBoxOptions::initStyleOption)(&option);
        // The edit field of the combo box, less 2 px; a current icon also takes its width plus a 4
        // px gap.
        int room =
            combo.style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo)
                .width() -
            2;
        if (!option.currentIcon.isNull())
            room -= option.iconSize.width() + 4;
        check(combo, combo.currentText(), textWidth(combo.font(), combo.currentText()), room);
        // Any item of the list may be the one shown; the system's fonts are too many to try.
        if (qobject_cast<const QFontComboBox *>(&combo))
            return;
        // Every item is checked against the room of the current one, because choosing any item
        // puts it in that place.
        for (int i = 0; i < combo.count(); ++i)
            check(combo, combo.itemText(i), textWidth(combo.font(), combo.itemText(i)), room);
    }

    // The hint an empty editor shows in its place.
    void measurePlaceholder(const QLineEdit &edit)
    {
        // The hint shows only while the editor is empty.
        if (!edit.text().isEmpty())
            return;
        QStyleOptionFrame option;
        (edit.*&LineEditOptions::initStyleOption)(&option);
        const QMargins margins = edit.textMargins();
        // A line edit keeps two pixels free on each side of its text.
        const int room =
            edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit).width() -
            margins.left() - margins.right() - 4;
        check(edit, edit.placeholderText(), textWidth(edit.font(), edit.placeholderText()), room);
    }

    void measureSpin(const QAbstractSpinBox &spin)
    {
        // The spin box's text is drawn by its inner line edit; with no line edit nothing is
        // measured.
        const QLineEdit *edit = spin.findChild<QLineEdit *>();
        if (!edit)
            return;
        // A line edit keeps two pixels free on each side of its text.
        check(spin, spin.text(), textWidth(edit->font(), spin.text()),
              edit->contentsRect().width() - 4);
    }

    void measureHeader(const QHeaderView &header)
    {
        // Only horizontal headers with a model are measured.
        if (header.orientation() != Qt::Horizontal || !header.model())
            return;
        const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
        for (int section = 0; section < header.count(); ++section) {
            if (header.isSectionHidden(section))
                continue;
            const QString text =
                header.model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
            QFont font = header.font();
            // A section's own font from the model takes the place of the header's font.
            const QVariant own = header.model()->headerData(section, Qt::Horizontal, Qt::FontRole);
            if (own.isValid())
                font = qvariant_cast<QFont>(own);
            // The section size less the header margin on each side; the sorted section also loses
            // the sort mark and one more margin.
            int room = header.sectionSize(section) - 2 * margin;
            if (header.isSortIndicatorShown() && header.sortIndicatorSection() == section)
                room -= header.style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, &header) +
                        margin;
            check(header, text, textWidth(font, text), room);
        }
    }

    void measureCells(const QAbstractItemView &view)
    {
        const QAbstractItemModel *model = view.model();
        if (!model)
            return;
        // Only cells that meet the viewport are measured, since cells scrolled away show once the
        // user scrolls to them.
        const QRect area = view.viewport()->rect();
        for (int row = 0; row < model->rowCount(view.rootIndex()); ++row) {
            for (int column = 0; column < model->columnCount(view.rootIndex()); ++column) {
                const QModelIndex index = model->index(row, column, view.rootIndex());
                const QRect cell = view.visualRect(index);
                if (!cell.isValid() || !area.intersects(cell))
                    continue;
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                QStyleOptionViewItem option;
                option.initFrom(&view);
                option.rect = cell;
                // The width the delegate asks for the cell, which takes in its padding and its
                // icon, is compared with the width the cell has.
                const QSize needed = view.itemDelegateForIndex(index)->sizeHint(option, index);
                check(view, text, needed.width(), cell.width());
            }
        }
    }

    void measureToolBar(const QToolBar &bar)
    {
        // The arrow at the end holds the commands the bar has no room for.
        for (const QToolButton *more : bar.findChildren<QToolButton *>(
                 QStringLiteral("qt_toolbar_ext_button"), Qt::FindDirectChildrenOnly))
            if (more->isVisible())
                cut(bar, QStringLiteral("(commands behind the arrow)"), 0, bar.width());
    }

    void measureShown()
    {
        // Only visible widgets inside this window are measured; child widgets that are windows of
        // their own are skipped.
        for (const QWidget *widget : m_window.findChildren<QWidget *>())
            if (widget->isVisible() && !widget->isWindow())
                measure(*widget);
    }

    QWidget &m_window;
    QStringList m_cut;
};

// What is wrong with where the window opened: past the edge of the screen's available area, or,
// for a window that opens centred on its owner, off that centre (but for keeping on the screen).
inline QStringList PlacementFaults(const QWidget &window)
{
    QStringList faults;
    // The primary screen is used when the window has no screen of its own.
    const QScreen *screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    // The frame geometry includes the title bar and the borders, so a title bar above the top of
    // the screen's available area is reported too.
    if (!area.contains(frame))
        faults << QStringLiteral("opens at %1,%2 %3 x %4, past the screen's %5 x %6")
                      .arg(frame.x())
                      .arg(frame.y())
                      .arg(frame.width())
                      .arg(frame.height())
                      .arg(area.width())
                      .arg(area.height());
    const QWidget *owner = nullptr;
    // Only windows placed at the main form's centre or at their owner's centre are checked for
    // centring.
    switch (FormPosition(&window)) {
        case TFormPosition::MainFormCenter:
            owner = MainForm();
            break;
        case TFormPosition::OwnerFormCenter:
            // The owner is the top-level window of the window's parent, or the main form for a
            // window without a parent.
            owner = window.parentWidget() ? window.parentWidget()->window()
                                          : static_cast<QWidget *>(MainForm());
            break;
        default:
            break;
    }
    // The main form measured against itself is skipped.
    if (owner && owner != &window) {
        QRect centred = frame;
        centred.moveCenter(owner->frameGeometry().center());
        // The centred place is then kept on the screen. The max keeps the upper bound from falling
        // below the lower one when the window is wider or taller than the area; such a window goes
        // to the left or top edge. With an area from 0 to 1919 and a window 800 px wide, x is held
        // between 0 and 1120.
        centred.moveTo(std::clamp(centred.x(), area.left(),
                                  std::max(area.left(), area.right() + 1 - centred.width())),
                       std::clamp(centred.y(), area.top(),
                                  std::max(area.top(), area.bottom() + 1 - centred.height())));
        // Up to 2 px in total is allowed: 1 px off in each direction passes, while 2 px across and
        // 1 px down is reported.
        if ((centred.topLeft() - frame.topLeft()).manhattanLength() > 2)
            faults << QStringLiteral("opens at %1,%2 instead of %3,%4, centred on its owner")
                          .arg(frame.x())
                          .arg(frame.y())
                          .arg(centred.x())
                          .arg(centred.y());
    }
    // An empty list means the window opened within the screen's available area and, where it is
    // checked, on its owner's centre.
    return faults;
}

}  // namespace qv::test
