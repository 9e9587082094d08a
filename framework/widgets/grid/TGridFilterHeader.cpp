/*
 * Makes a header view that draws the captions in its viewport and keeps a row of line edits in a
 * bottom margin, one edit per section. Boxes are added or deleted when the section count changes,
 * and repositioned on resize, move and horizontal scroll. Typing restarts a single-shot pause
 * timer. The timeout, leaving the box and Enter all go through handOn, which emits filterEdited
 * only for a value that differs from the one last given to showFilter, or one that was refused.
 * The grid answers with showFilter or showRefused, which re-mark the boxes.
 */
#include "framework/widgets/grid/TGridFilterHeader.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <algorithm>

namespace qv {

namespace {

// Long enough not to filter the whole list again at every key of a word typed at once.
constexpr int TypingPauseMs = 400;

// A filtering column's box is tinted and bold; a refused value is red, with the reason as its tip.
void MarkBox(QLineEdit &box, bool filtered, const QString &refusal)
{
    // These properties are read back: handOn uses "refused", and showRefused keeps the current
    // "filtered" state.
    box.setProperty("filtered", filtered);
    box.setProperty("refused", !refusal.isEmpty());
    box.setToolTip(refusal);
    // A fresh default palette each time, so a box that is no longer marked loses both colours.
    QPalette palette;
    if (filtered)
        palette.setColor(QPalette::Base, QColor(255, 236, 179));
    if (!refusal.isEmpty())
        palette.setColor(QPalette::Text, Qt::red);
    box.setPalette(palette);
    // Only the weight: the rest follows the grid's font, which the window scales.
    QFont weight;
    weight.setBold(filtered);
    box.setFont(weight);
}

}  // namespace

TGridFilterHeader::TGridFilterHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    // What a table view's own header does.
    setSectionsClickable(true);
    setHighlightSections(true);
    m_pause.setSingleShot(true);
    m_pause.setInterval(TypingPauseMs);
    // Only the last box typed in is timed; typing in another box retargets the timer, and the
    // earlier box is handed on when it is left.
    connect(&m_pause, &QTimer::timeout, this, [this] { handOn(m_typedColumn); });
    connect(this, &QHeaderView::sectionCountChanged, this, &TGridFilterHeader::makeBoxes);
    connect(this, &QHeaderView::sectionResized, this, &TGridFilterHeader::placeBoxes);
    connect(this, &QHeaderView::sectionMoved, this, &TGridFilterHeader::placeBoxes);
    if (auto *view = qobject_cast<QAbstractItemView *>(parent))
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                &TGridFilterHeader::placeBoxes);
}

QLineEdit *TGridFilterHeader::filterBox(int column) const
{
    return column >= 0 && column < int(m_boxes.size()) ? m_boxes[size_t(column)] : nullptr;
}

void TGridFilterHeader::makeBoxes()
{
    // A pending pause may name a column whose box is deleted below.
    m_pause.stop();
    while (int(m_boxes.size()) > count()) {
        delete m_boxes.back();
        m_boxes.pop_back();
    }
    // Only new columns get boxes, so existing ones keep their text; the captured column always
    // equals the box's index in m_boxes.
    for (int column = int(m_boxes.size()); column < count(); ++column) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("edFilter%1").arg(column));
        box->installEventFilter(this);
        connect(box, &QLineEdit::textEdited, this, [this, column] {
            m_typedColumn = column;
            m_pause.start();
        });
        connect(box, &QLineEdit::editingFinished, this, [this, column] { handOn(column); });
        MarkBox(*box, false, QString());
        m_boxes.push_back(box);
    }
    // The margin may grow from 0 to a box's height once the first box exists.
    updateGeometries();
}

void TGridFilterHeader::handOn(int column)
{
    const QLineEdit *box = filterBox(column);
    if (!box)
        return;
    // A pause pending for another column keeps running.
    if (column == m_typedColumn)
        m_pause.stop();
    const auto shown = m_shown.find(column);
    const QString inForce = shown == m_shown.end() ? QString() : shown->second;
    // If the value in force is "abc" and the user types then erases back to "abc", nothing is
    // emitted. A refused value is sent again even unchanged, so Enter retries it.
    if (box->text() != inForce || box->property("refused").toBool())
        emit filterEdited(column, box->text());
}

void TGridFilterHeader::showFilter(const std::map<int, QString> &values, bool active)
{
    // Replaced as a whole: a column missing from values counts as empty in handOn.
    m_shown = values;
    for (int column = 0; column < int(m_boxes.size()); ++column) {
        QLineEdit &box = *m_boxes[size_t(column)];
        const auto value = values.find(column);
        const QString text = value == values.end() ? QString() : value->second;
        // Set only when different, so the box being typed in keeps its cursor; setText does not
        // emit textEdited, so this starts no pause.
        if (box.text() != text)
            box.setText(text);
        // Any refusal mark is cleared here.
        MarkBox(box, active && !text.isEmpty(), QString());
    }
}

void TGridFilterHeader::showRefused(int column, const QString &reason)
{
    if (QLineEdit *box = filterBox(column))
        MarkBox(*box, box->property("filtered").toBool(), reason);
}

int TGridFilterHeader::rowHeight() const
{
    // Every box shares the first one's height hint; with no columns the margin is 0.
    return m_boxes.empty() ? 0 : m_boxes.front()->sizeHint().height();
}

QSize TGridFilterHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + rowHeight());
    return size;
}

void TGridFilterHeader::updateGeometries()
{
    // The captions keep the top; the boxes take the margin below them.
    setViewportMargins(0, 0, 0, rowHeight());
    QHeaderView::updateGeometries();
    placeBoxes();
}

void TGridFilterHeader::placeBoxes()
{
    // Just below the caption area, inside the bottom margin reserved by updateGeometries.
    const int top = viewport()->geometry().bottom() + 1;
    for (int column = 0; column < int(m_boxes.size()); ++column) {
        QLineEdit &box = *m_boxes[size_t(column)];
        // sectionViewportPosition takes the logical column and already accounts for scrolling and
        // moved sections.
        box.setGeometry(sectionViewportPosition(column), top, sectionSize(column), rowHeight());
        box.setVisible(!isSectionHidden(column));
    }
}

bool TGridFilterHeader::eventFilter(QObject *watched, QEvent *event)
{
    // Enter hands the value on and goes no further: the grid would take it for a double click.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Only Enter in one of the boxes is consumed; other watched objects and keys go on to
            // the base class.
            const auto box = std::find(m_boxes.begin(), m_boxes.end(), watched);
            if (box != m_boxes.end()) {
                handOn(int(box - m_boxes.begin()));
                return true;
            }
        }
    }
    return QHeaderView::eventFilter(watched, event);
}

}  // namespace qv
