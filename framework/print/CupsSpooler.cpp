#include <cups/cups.h>

#include "framework/print/RawSpooler.h"

namespace qv {

namespace {

// One raw job at a time over its own connection to the scheduler; the job's document streams
// over that connection between startPage and endPage.
class TCupsSpooler : public TRawSpooler {
public:
    ~TCupsSpooler() override { disconnect(); }

    QString defaultPrinter() override
    {
        cups_dest_t *dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
        if (!dest)
            return {};
        const QString name = QString::fromUtf8(dest->name);
        cupsFreeDests(1, dest);
        return name;
    }

    bool openPrinter(const QString &name) override
    {
        disconnect();
        m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                              30000, nullptr);
        if (!m_http)
            return false;
        m_name = name.toUtf8();
        cups_dest_t *dest = cupsGetNamedDest(m_http, m_name.constData(), nullptr);
        if (!dest) {
            disconnect();
            return false;
        }
        cupsFreeDests(1, dest);
        return true;
    }

    bool startDocument(const QString &title) override
    {
        m_title = title.toUtf8();
        m_job = cupsCreateJob(m_http, m_name.constData(), m_title.constData(), 0, nullptr);
        m_documentSent = false;
        return m_job > 0;
    }

    bool startPage() override
    {
        return cupsStartDocument(m_http, m_name.constData(), m_job, m_title.constData(),
                                 CUPS_FORMAT_RAW, 1) == HTTP_STATUS_CONTINUE;
    }

    qint64 write(const char *data, qint64 count) override
    {
        return cupsWriteRequestData(m_http, data, size_t(count)) == HTTP_STATUS_CONTINUE ? count
                                                                                         : 0;
    }

    bool endPage() override
    {
        m_documentSent = cupsFinishDocument(m_http, m_name.constData()) == IPP_STATUS_OK;
        return m_documentSent;
    }

    // A job that never got its document would wait for it until the scheduler gives up.
    bool endDocument() override
    {
        const bool ended = m_documentSent || cancelJob();
        m_job = 0;
        return ended;
    }

    bool abortDocument() override
    {
        // A document still streaming holds the connection: drop it before the cancel request.
        disconnect();
        const bool cancelled = cancelJob();
        m_job = 0;
        return cancelled;
    }

    bool closePrinter() override
    {
        disconnect();
        return true;
    }

private:
    // A job the scheduler no longer has (its printer was removed) or has already ended prints
    // nothing more either.
    bool cancelJob()
    {
        const ipp_status_t status = cupsCancelJob2(CUPS_HTTP_DEFAULT, m_name.constData(), m_job, 0);
        return status == IPP_STATUS_OK || status == IPP_STATUS_ERROR_NOT_FOUND ||
               status == IPP_STATUS_ERROR_NOT_POSSIBLE;
    }

    void disconnect()
    {
        if (m_http)
            httpClose(m_http);
        m_http = nullptr;
    }

    http_t *m_http = nullptr;
    QByteArray m_name;
    QByteArray m_title;
    int m_job = 0;
    bool m_documentSent = false;
};

}  // namespace

std::unique_ptr<TRawSpooler> NewCupsSpooler()
{
    return std::make_unique<TCupsSpooler>();
}

}  // namespace qv
