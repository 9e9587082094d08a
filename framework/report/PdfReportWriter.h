#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/report/PdfDocument.h"
#include "framework/report/ReportPreparation.h"

class QIODevice;
class QThread;

namespace qv {

// Writes prepared pages as one PDF. The pages are painted and compressed on worker threads while
// the caller goes on preparing the next ones, and written in their order.
class TPdfReportWriter : public TPreparedPageSink {
public:
    explicit TPdfReportWriter(QIODevice &device);
    // Waits for the workers; without finish() the PDF stays incomplete.
    ~TPdfReportWriter() override;
    TPdfReportWriter(const TPdfReportWriter &) = delete;
    TPdfReportWriter &operator=(const TPdfReportWriter &) = delete;

    void addPage(TPreparedPage page) override;
    // A page the caller keeps until finish() returns.
    void addKeptPage(const TPreparedPage &page);
    // Writes the pages still waiting and the rest of the file. False when a write failed.
    bool finish();

private:
    struct TJob {
        int index = 0;
        std::unique_ptr<TPreparedPage> owned;
        const TPreparedPage *page = nullptr;
    };

    void enqueue(TJob job);
    void work();
    void stopWorkers();

    TPdfDocument m_document;
    std::mutex m_queueMutex;                // guards the queue and the counts with it
    std::condition_variable m_pageQueued;   // for the workers
    std::condition_variable m_pageWritten;  // for the caller waiting with pages enough in hand
    std::deque<TJob> m_queue;
    int m_pagesInHand = 0;
    int m_nextIndex = 0;
    int m_unwritten = 0;  // pages given and not yet written
    bool m_closing = false;
    std::mutex m_writeMutex;  // guards the document's writing and the pages painted early
    std::map<int, TPdfPageContent> m_painted;
    int m_nextToWrite = 0;
    bool m_paintFailed = false;
    std::vector<QThread *> m_workers;
};

}  // namespace qv
