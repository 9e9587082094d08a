#include "framework/devices/ScannerControl.h"

#include "framework/core/Format.h"
#include "framework/core/RegistryStandIn.h"
#include "framework/core/Translation.h"
#include "framework/devices/KeyboardScanner.h"
#include "framework/devices/OposResult.h"
#include "framework/devices/ScannerConfig.h"
#include "framework/devices/SerialScanner.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace qv {

namespace {

constexpr int ClaimRetryMilliseconds = 50;

std::unique_ptr<ScannerBackend> NewBackend(const ScannerConfig &config)
{
    if (config.Backend.compare(QLatin1String(SerialScannerBackend), Qt::CaseInsensitive) == 0)
        return std::make_unique<SerialScanner>(config);
    if (config.Backend.compare(QLatin1String(KeyboardScannerBackend), Qt::CaseInsensitive) == 0)
        return std::make_unique<KeyboardScanner>(config.Device, config.KeyboardLayout);
    return nullptr;
}

}  // namespace

ScannerControl::ScannerControl(QObject *parent) : QObject(parent) {}

ScannerControl::~ScannerControl()
{
    close();
}

int ScannerControl::result(int code)
{
    m_resultCode = code;
    return code;
}

int ScannerControl::open(const QString &deviceName)
{
    if (m_backend)
        return result(OPOS_E_ILLEGAL);
    m_openProblem.clear();
    const std::optional<ScannerConfig> config = ReadScannerConfig(deviceName);
    if (!config) {
        m_openProblem =
            Format(_("The scanner %s is not listed in %s."), {deviceName, ScannersConfigPath()});
        return result(OPOS_E_NOEXIST);
    }
    m_backend = NewBackend(*config);
    if (!m_backend) {
        m_openProblem =
            Format(_("The scanner %s has the backend \"%s\"; the backends known are %s and %s."),
                   {deviceName, config->Backend, SerialScannerBackend, KeyboardScannerBackend});
        return result(OPOS_E_NOSERVICE);
    }
    if (const QString problem = m_backend->problem(); !problem.isEmpty()) {
        m_backend.reset();
        m_openProblem = Format(_("The scanner %s cannot be used: %s"), {deviceName, problem});
        return result(OPOS_E_NOSERVICE);
    }
    connect(m_backend.get(), &ScannerBackend::scanned, this, &ScannerControl::queueScan);
    // Not released while the device is still signalling.
    connect(m_backend.get(), &ScannerBackend::lost, this, &ScannerControl::releaseLostDevice,
            Qt::QueuedConnection);
    return result(OPOS_SUCCESS);
}

int ScannerControl::claimDevice(int timeout)
{
    if (!m_backend)
        return result(OPOS_E_CLOSED);
    if (m_claimed)
        return result(OPOS_SUCCESS);
    const QDeadlineTimer deadline(timeout);  // negative: never expires
    int code = m_backend->claim();
    while (code == OPOS_E_CLAIMED && !deadline.hasExpired()) {
        const qint64 remaining = deadline.remainingTime();
        QThread::msleep(remaining < 0 ? ClaimRetryMilliseconds
                                      : std::min<qint64>(ClaimRetryMilliseconds, remaining));
        code = m_backend->claim();
    }
    m_claimed = code == OPOS_SUCCESS;
    return result(code);
}

int ScannerControl::releaseDevice()
{
    if (!m_backend)
        return result(OPOS_E_CLOSED);
    if (!m_claimed)
        return result(OPOS_E_ILLEGAL);
    m_deviceEnabled = false;
    m_scans.clear();
    m_backend->release();
    m_claimed = false;
    return result(OPOS_SUCCESS);
}

int ScannerControl::close()
{
    if (!m_backend)
        return result(OPOS_E_CLOSED);
    if (m_claimed)
        releaseDevice();
    m_backend.reset();
    m_dataEventEnabled = false;
    return result(OPOS_SUCCESS);
}

void ScannerControl::releaseLostDevice()
{
    if (!m_backend || !m_claimed)
        return;
    // The scans read before it went are still raised.
    m_deviceEnabled = false;
    m_backend->release();
    m_claimed = false;
    emit deviceLost();
}

void ScannerControl::setDeviceEnabled(bool enabled)
{
    if (!m_backend) {
        result(OPOS_E_CLOSED);
        return;
    }
    if (!m_claimed) {
        result(OPOS_E_NOTCLAIMED);
        return;
    }
    m_deviceEnabled = enabled;
    result(OPOS_SUCCESS);
}

void ScannerControl::setDataEventEnabled(bool enabled)
{
    if (!m_backend) {
        result(OPOS_E_CLOSED);
        return;
    }
    m_dataEventEnabled = enabled;
    scheduleDataEvent();
    result(OPOS_SUCCESS);
}

void ScannerControl::queueScan(const QString &data)
{
    if (!m_deviceEnabled)
        return;
    if (m_scans.size() >= ScanQueueLimit) {
        // One event past the limit tells of every scan that did not fit.
        if (m_scans.back().overflow == 0)
            m_scans.push_back({});
        ++m_scans.back().overflow;
    } else if (data.size() > LongestScan) {
        m_scans.push_back({QString(), true});
    } else {
        m_scans.push_back({data});
    }
    scheduleDataEvent();
}

QString ScannerControl::RefusalText(const QueuedScan &scan)
{
    if (scan.tooLong)
        return Format(_("A scan longer than %d characters was refused."), {LongestScan});
    if (scan.overflow > 0)
        return Format(_("%d scans were refused: they came faster than they could be used."),
                      {scan.overflow});
    return QString();
}

void ScannerControl::scheduleDataEvent()
{
    if (m_eventScheduled || !m_dataEventEnabled || m_scans.empty())
        return;
    m_eventScheduled = true;
    QMetaObject::invokeMethod(this, &ScannerControl::raiseDataEvent, Qt::QueuedConnection);
}

void ScannerControl::raiseDataEvent()
{
    m_eventScheduled = false;
    if (!m_dataEventEnabled || m_scans.empty())
        return;
    m_scanData = m_scans.front().data;
    m_refusal = RefusalText(m_scans.front());
    m_scans.pop_front();
    m_dataEventEnabled = false;
    emit dataEvent();
}

}  // namespace qv
