/*
 * Reports an export's progress for TWorkProgress. goOn takes the export's counts, updates the
 * label and bar at most every 40 ms, handles events and returns whether to go on. runUntold runs a
 * part without counts on a worker thread while it keeps handling events. Cancel, or closing the
 * dialog, only sets a flag that goOn hands back to the export; a part already running in runUntold
 * runs to its end. handleEvents shows the dialog once 250 ms have passed since construction,
 * unless a cancel came first.
 */
#include "framework/widgets/reports/TExportProgressWindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

#include "framework/core/Format.h"
#include "framework/core/Translation.h"

namespace qv {

namespace {

// A quicker export shows no window.
constexpr qint64 ShowAfterMs = 250;
// How often the window is brought up to date and the events handled while the export works.
constexpr int EventsEveryMs = 40;

}  // namespace

TExportProgressWindow::TExportProgressWindow(QWidget *parent, const QString &title)
    : m_window(new QDialog(parent)),
      m_step(new QLabel(m_window)),
      m_bar(new QProgressBar(m_window)),
      m_cancel(new QPushButton(_("Cancel"), m_window))
{
    m_window->setObjectName(QStringLiteral("dlgExportProgress"));
    m_window->setWindowTitle(title);
    m_window->setWindowModality(Qt::ApplicationModal);
    m_step->setObjectName(QStringLiteral("lbStep"));
    m_bar->setObjectName(QStringLiteral("pbProgress"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    auto *layout = new QVBoxLayout(m_window);
    layout->addWidget(m_step);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    m_window->resize(360, m_window->sizeHint().height());
    // The lambdas use the dialog as their context, so the connections go when the dialog is
    // deleted.
    QObject::connect(m_cancel, &QPushButton::clicked, m_window, [this] { cancel(); });
    // Closing the window stops the export as Cancel does.
    QObject::connect(m_window, &QDialog::rejected, m_window, [this] { cancel(); });
    // Both clocks start at construction, so the 250 ms delay counts from when the window object
    // was made.
    m_started.start();
    m_sinceEvents.start();
}

TExportProgressWindow::~TExportProgressWindow()
{
    // The QPointer is null if the parent already deleted the dialog, and deleting a null pointer
    // does nothing.
    delete m_window;
}

bool TExportProgressWindow::goOn(TStep step, qsizetype done, qsizetype total)
{
    // Between refreshes the call only reports the flag, which keeps frequent per-row calls cheap.
    if (m_sinceEvents.elapsed() < EventsEveryMs)
        return !m_cancelled;
    // After a cancel the texts are left alone, so "Stopping..." stays visible.
    if (!m_cancelled) {
        // A total of at least 1 keeps the bar's range normal. For example, done 4 of 10 shows
        // "Page 5 of 10" with the bar at 4, and a total of 0 shows "Page 1 of 1".
        const int shownTotal = int(std::max<qsizetype>(total, 1));
        const int shownDone = int(std::clamp<qsizetype>(done, 0, shownTotal));
        switch (step) {
            case TStep::Pages:
                m_step->setText(
                    Format(_("Page %d of %d"), {std::min(shownDone + 1, shownTotal), shownTotal}));
                break;
            case TStep::Rows:
                m_step->setText(
                    Format(_("Row %d of %d"), {std::min(shownDone + 1, shownTotal), shownTotal}));
                break;
            case TStep::File:
                m_step->setText(_("Writing the file..."));
                break;
        }
        m_bar->setRange(0, shownTotal);
        m_bar->setValue(shownDone);
    }
    handleEvents();
    return !m_cancelled;
}

void TExportProgressWindow::runUntold(const std::function<void()> &part)
{
    if (!m_cancelled) {
        m_step->setText(_("Writing the file..."));
        // A range of 0 to 0 turns the bar into a busy indicator, since this part gives no counts.
        m_bar->setRange(0, 0);
    }
    QThread *worker = QThread::create(part);
    worker->start();
    while (!worker->wait(QDeadlineTimer(EventsEveryMs))) handleEvents();
    delete worker;
}

void TExportProgressWindow::cancel()
{
    m_cancelled = true;
    m_cancel->setEnabled(false);
    m_step->setText(_("Stopping..."));
}

void TExportProgressWindow::handleEvents()
{
    // The window is never shown once cancelled, so an export stopped before the delay never shows
    // it.
    if (m_window && !m_window->isVisible() && !m_cancelled && m_started.elapsed() >= ShowAfterMs)
        m_window->show();
    const bool shown = m_window && m_window->isVisible();
    // User input is held back until the window is visible, so nothing can be clicked in the rest
    // of the program before the modal window exists.
    QCoreApplication::processEvents(shown ? QEventLoop::AllEvents
                                          : QEventLoop::ExcludeUserInputEvents);
    m_sinceEvents.restart();
}

}  // namespace qv
