#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include "framework/core/WorkProgress.h"

class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

namespace qv {

// The window that shows how far an export has come: the pages or rows done of all, and a Cancel
// that stops it. The export runs on the main thread and tells it as it goes; the window shows
// once the export has taken a quarter of a second (a quick one never flashes it), and from then
// on it holds the rest of the program still (application modal) while the user's events are
// handled. Before it shows, only events that are not the user's are handled.
class TExportProgressWindow : public TWorkProgress {
public:
    TExportProgressWindow(QWidget *parent, const QString &title);
    ~TExportProgressWindow() override;
    TExportProgressWindow(const TExportProgressWindow &) = delete;
    TExportProgressWindow &operator=(const TExportProgressWindow &) = delete;

    // Runs the part on a thread of its own while the window goes on being shown.
    void runUntold(const std::function<void()> &part) override;

protected:
    bool goOn(TStep step, qsizetype done, qsizetype total) override;

private:
    void cancel();
    // Shows the window once its time has come, and handles the events waiting.
    void handleEvents();

    QPointer<QDialog> m_window;
    QLabel *m_step;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    QElapsedTimer m_started;
    QElapsedTimer m_sinceEvents;
    bool m_cancelled = false;
};

}  // namespace qv
