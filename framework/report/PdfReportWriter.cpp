#include "framework/report/PdfReportWriter.h"

#include <QPainter>
#include <QThread>

#include <algorithm>

#include "framework/report/PdfPaintEngine.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportRenderer.h"

namespace qv {

namespace {

constexpr double PointsPerMm = 72 / 25.4;
// Enough pages in hand to keep every worker busy, few enough to keep a long list's memory small.
constexpr int PagesInHandPerWorker = 4;

int WorkerCount()
{
    // The caller's thread goes on preparing pages.
    return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

}  // namespace

TPdfReportWriter::TPdfReportWriter(QIODevice &device) : m_document(device)
{
    const int workers = WorkerCount();
    m_pagesInHand = PagesInHandPerWorker * workers;
    for (int i = 0; i < workers; ++i) {
        m_workers.push_back(QThread::create([this] { work(); }));
        m_workers.back()->start();
    }
}

TPdfReportWriter::~TPdfReportWriter()
{
    stopWorkers();
}

void TPdfReportWriter::addPage(TPreparedPage page)
{
    TJob job;
    job.owned = std::make_unique<TPreparedPage>(std::move(page));
    job.page = job.owned.get();
    enqueue(std::move(job));
}

void TPdfReportWriter::addKeptPage(const TPreparedPage &page)
{
    TJob job;
    job.page = &page;
    enqueue(std::move(job));
}

void TPdfReportWriter::enqueue(TJob job)
{
    std::unique_lock lock(m_queueMutex);
    m_pageWritten.wait(lock, [&] { return m_unwritten < m_pagesInHand; });
    job.index = m_nextIndex++;
    ++m_unwritten;
    m_queue.push_back(std::move(job));
    m_pageQueued.notify_one();
}

void TPdfReportWriter::work()
{
    TPdfPageDevice device(m_document);
    for (;;) {
        TJob job;
        {
            std::unique_lock lock(m_queueMutex);
            m_pageQueued.wait(lock, [&] { return !m_queue.empty() || m_closing; });
            if (m_queue.empty())
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        TPdfPageContent content;
        bool painted = false;
        try {
            device.startPage(QSizeF(job.page->widthMm, job.page->heightMm) * PointsPerMm);
            QPainter painter;
            if (painter.begin(&device)) {
                PaintPreparedPage(painter, *job.page);
                painted = painter.end();
                content = device.takePage();
                // A page's content is never empty: only a failed compression leaves it so.
                painted = painted && !content.content.isEmpty();
            }
        } catch (...) {
            painted = false;
        }
        job.owned.reset();

        const std::lock_guard writing(m_writeMutex);
        if (!painted)
            m_paintFailed = true;
        m_painted.emplace(job.index, std::move(content));
        for (auto next = m_painted.find(m_nextToWrite); next != m_painted.end();
             next = m_painted.find(m_nextToWrite)) {
            if (!m_paintFailed && !m_document.failed())
                m_document.writePage(next->second);
            m_painted.erase(next);
            ++m_nextToWrite;
            {
                const std::lock_guard lock(m_queueMutex);
                --m_unwritten;
            }
            m_pageWritten.notify_one();
        }
    }
}

void TPdfReportWriter::stopWorkers()
{
    {
        const std::lock_guard lock(m_queueMutex);
        m_closing = true;
    }
    m_pageQueued.notify_all();
    for (QThread *worker : m_workers) {
        worker->wait();
        delete worker;
    }
    m_workers.clear();
}

bool TPdfReportWriter::finish()
{
    stopWorkers();
    if (m_paintFailed || m_document.failed())
        return false;
    return m_document.finish();
}

}  // namespace qv
