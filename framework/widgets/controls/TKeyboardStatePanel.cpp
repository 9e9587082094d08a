/*
 * Shows the lock keys as three labels, each enabled while its lock is on. While the panel is
 * visible it filters every event of the application. Where ReadKeyboardLocks answers, key releases
 * and application state changes read the window system again. Where it gives nothing, each press
 * of a lock key toggles the state the panel holds. The filter is installed when the panel is shown
 * and removed when it is hidden.
 */
#include "framework/widgets/controls/TKeyboardStatePanel.h"

#include "framework/core/Translation.h"
#include "framework/widgets/language/FormTranslation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace qv {

TKeyboardStatePanel::TKeyboardStatePanel(QWidget *parent)
    : QWidget(parent), m_caps(new QLabel(this)), m_num(new QLabel(this)), m_scroll(new QLabel(this))
{
    setObjectName(QStringLiteral("KeyboardState"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(6);
    const std::pair<QLabel *, const char *> keys[] = {
        {m_caps, N_("CAPS")}, {m_num, N_("NUM")}, {m_scroll, N_("SCRL")}};
    for (const auto &[label, text] : keys) {
        label->setObjectName(QStringLiteral("lb") + QString::fromLatin1(text));
        label->setText(_(text));
        SetTranslationIgnored(label);
        row->addWidget(label);
    }
    row->addStretch();
    showLocks();
}

bool TKeyboardStatePanel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A key event passes the filter once for each widget it is offered to; it counts once.
    if (type == QEvent::KeyPress && event != m_countedPress && !ReadKeyboardLocks()) {
        m_countedPress = event;
        switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_CapsLock:
                m_locks.CapsLock = !m_locks.CapsLock;
                break;
            case Qt::Key_NumLock:
                m_locks.NumLock = !m_locks.NumLock;
                break;
            case Qt::Key_ScrollLock:
                m_locks.ScrollLock = !m_locks.ScrollLock;
                break;
            default:
                break;
        }
        showLocks();
    } else if (type == QEvent::KeyRelease || type == QEvent::ApplicationStateChange) {
        // Clearing the mark lets the next press count, even one whose event happens to reuse the
        // same address.
        m_countedPress = nullptr;
        readLocks();
    }
    // The filter only watches: the event always goes on to its target.
    return QWidget::eventFilter(watched, event);
}

void TKeyboardStatePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    readLocks();
    // The locks may have changed while the panel was hidden, so they are read before key events
    // are followed.
    qApp->installEventFilter(this);
}

void TKeyboardStatePanel::hideEvent(QHideEvent *event)
{
    // Without this the application would go on calling a hidden panel for every event.
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

void TKeyboardStatePanel::readLocks()
{
    if (const std::optional<TKeyboardLocks> read = ReadKeyboardLocks())
        m_locks = *read;
    showLocks();
}

void TKeyboardStatePanel::showLocks()
{
    const std::pair<QLabel *, bool> keys[] = {
        {m_caps, m_locks.CapsLock}, {m_num, m_locks.NumLock}, {m_scroll, m_locks.ScrollLock}};
    for (const auto &[label, on] : keys) label->setEnabled(on);
}

}  // namespace qv
