#include "framework/errorreports/ErrorReports.h"

#include "framework/core/SystemSettings.h"
#include "framework/errorreports/ReportRow.h"
#include "framework/net/NetworkInfo.h"
#include "framework/net/PublicAddress.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace qv {

namespace {

std::mutex networkMutex;
TReportNetwork replacedNetwork;

TReportNetwork CurrentNetwork()
{
    std::lock_guard lock(networkMutex);
    TReportNetwork network = replacedNetwork;
    if (!network.isOnline)
        network.isOnline = &IsOnline;
    if (!network.publicAddress)
        network.publicAddress = [] { return GetPublicAddress(); };
    return network;
}

// The report threads under way, so that the program can wait for them before it ends.
class TRunningReports {
public:
    void started()
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
    }
    void ended()
    {
        std::lock_guard lock(m_mutex);
        --m_count;
        m_idle.notify_all();
    }
    bool waitUntilNone(std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_idle.wait_for(lock, timeout, [this] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_count = 0;
};

TRunningReports &RunningReports()
{
    static TRunningReports reports;
    return reports;
}

// Runs on the report's own thread: what only the moment of writing knows, then the row.
void WriteReport(const QString &server, TReportRow row, const TReportNetwork &network,
                 const std::function<QString()> &currentTrace) noexcept
{
    try {
        row.hostIp = network.publicAddress();
        if (currentTrace)
            row.errorCode = currentTrace();
        row.dateReceived = QDateTime::currentDateTime();
        InsertReportRow(server, row);
    } catch (...) {
        // Nobody is told of a report that failed, least of all the exception handler that sent it.
    }
}

// The report's row is made only when it will be sent: fill adds what the caller gives.
bool StartReport(const std::function<void(TReportRow &)> &fill,
                 std::function<QString()> currentTrace) noexcept
{
    try {
        const QString server = AppSystemSettings.ReportServer.trimmed();
        if (server.isEmpty())
            return false;
        TReportNetwork network = CurrentNetwork();
        if (!network.isOnline())
            return false;
        TReportRow row = MachineReportRow();
        fill(row);
        RunningReports().started();
        try {
            std::thread([server, row = std::move(row), network = std::move(network),
                         currentTrace = std::move(currentTrace)]() mutable {
                WriteReport(server, std::move(row), network, currentTrace);
                RunningReports().ended();
            }).detach();
        } catch (...) {
            RunningReports().ended();
            throw;
        }
        return true;
    } catch (...) {
        // No thread (the system refused one) or no memory: the report is dropped.
        return false;
    }
}

}  // namespace

void SetReportNetwork(TReportNetwork network)
{
    std::lock_guard lock(networkMutex);
    replacedNetwork = std::move(network);
}

bool SendErrorLog(const QString &errorCode, const QString &description)
{
    return StartReport(
        [&](TReportRow &row) {
            row.errorCode = errorCode;
            row.errorDescr = description;
        },
        {});
}

bool SendBugReport(const TBugReport &report, std::function<QString()> currentTrace)
{
    return StartReport(
        [&](TReportRow &row) {
            row.errorDescr = report.message;
            row.bugReport = report.text();
        },
        std::move(currentTrace));
}

bool WaitForReports(std::chrono::milliseconds timeout)
{
    return RunningReports().waitUntilNone(timeout);
}

}  // namespace qv
