#pragma once

#include <QString>

#include <memory>

namespace qv {

// The print spooler as a raw printer sees it: a printer opened by name, one job with one raw
// document in it, bytes, and the job's end or cancellation. Each call reports success.
class TRawSpooler {
public:
    virtual ~TRawSpooler() = default;

    // The destination that takes jobs sent to no printer in particular; empty when there is none.
    virtual QString defaultPrinter() = 0;
    virtual bool openPrinter(const QString &name) = 0;
    virtual bool startDocument(const QString &title) = 0;
    virtual bool startPage() = 0;
    // The number of bytes taken.
    virtual qint64 write(const char *data, qint64 count) = 0;
    virtual bool endPage() = 0;
    virtual bool endDocument() = 0;
    // Cancels the job, so nothing of it prints.
    virtual bool abortDocument() = 0;
    virtual bool closePrinter() = 0;
};

// The system's CUPS scheduler (CUPS_SERVER and the user's client settings choose which): every
// document is a raw job on the named queue.
std::unique_ptr<TRawSpooler> NewCupsSpooler();

}  // namespace qv
