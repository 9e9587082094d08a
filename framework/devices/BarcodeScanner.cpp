#include "framework/devices/BarcodeScanner.h"

#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/RegistryStandIn.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/devices/DeviceText.h"
#include "framework/devices/OposResult.h"
#include "framework/devices/ScannerControl.h"

#include <exception>
#include <utility>

namespace qv {

namespace {

constexpr int BarcodeTimerMilliseconds = 30000;
// How often a scanner that went away is looked for.
constexpr int ReclaimMilliseconds = 1000;

}  // namespace

BarcodeScanner::BarcodeScanner(QObject *parent) : QObject(parent)
{
    m_barcodeTimer.setInterval(BarcodeTimerMilliseconds);
    connect(&m_barcodeTimer, &QTimer::timeout, this, &BarcodeScanner::BarcodeTimerTimer);
    m_reconnect.setInterval(ReclaimMilliseconds);
    connect(&m_reconnect, &QTimer::timeout, this, &BarcodeScanner::reclaim);
}

BarcodeScanner::~BarcodeScanner() = default;

void BarcodeScanner::OpenScanner(ScannerDataHandler handler)
{
    const QString deviceName = AppSystemSettings.OposScanner;
    if (deviceName.isEmpty())
        return;
    if (!IsClassRegistered(QLatin1String(OposScannerClassId))) {
        ShowInfoBox(_("Scanner class is not registered."),
                    _("Reinstalling the software might help.") + QLatin1Char('\n') +
                        Format(_("The scanner %s is not listed: %s, the list of the installed "
                                 "scanners, does not exist."),
                               {deviceName, ScannersConfigPath()}),
                    false);
        return;
    }
    stopWaiting();
    if (m_device) {
        m_device->close();
        // The old device may be the one whose data event is running.
        m_device->deleteLater();
    }
    m_device = new ScannerControl(this);
    m_handler = std::move(handler);
    m_lossTold = false;
    connect(m_device, &ScannerControl::dataEvent, this, &BarcodeScanner::scannerDataEvent);
    connect(m_device, &ScannerControl::deviceLost, this, &BarcodeScanner::scannerLost);

    if (m_device->open(deviceName) != OPOS_SUCCESS) {
        ShowInfoBox(_("Problem with OPOS scanner driver."), m_device->openProblem(), false);
        return;
    }
    if (m_device->claimDevice(0) != OPOS_SUCCESS) {
        m_device->close();
        if (ShowConfirmBox(_("Cannot claim."),
                           _("Do you wish to attempt to load the OPOS scanner driver next time you "
                             "start the software?"),
                           false) == mrNo)
            AppSystemSettings.OposScanner.clear();
        return;
    }
    // Neither can fail on a claimed device, so there is no result code left to report.
    m_device->setDataEventEnabled(true);
    m_device->setDeviceEnabled(true);
    m_barcodeTimer.start();
}

void BarcodeScanner::CloseScanner()
{
    stopWaiting();
    if (!m_device)
        return;
    m_device->setDeviceEnabled(false);
    m_device->releaseDevice();
    m_device->close();
}

void BarcodeScanner::scannerLost()
{
    m_reconnect.start();
    emit connectionChanged();
    // A device that comes back only to go again at once would otherwise be told every time.
    if (!std::exchange(m_lossTold, true))
        ShowErrorBox(_("The barcode scanner was disconnected."),
                     _("Connect it again; scanning resumes as soon as it is back."), false);
}

void BarcodeScanner::reclaim()
{
    // The device comes back under its name (unplugged and plugged in again).
    if (!m_device || m_device->claimDevice(0) != OPOS_SUCCESS)
        return;
    m_reconnect.stop();
    m_device->setDataEventEnabled(true);
    m_device->setDeviceEnabled(true);
    emit connectionChanged();
}

void BarcodeScanner::stopWaiting()
{
    if (!m_reconnect.isActive())
        return;
    m_reconnect.stop();
    emit connectionChanged();
}

void BarcodeScanner::BarcodeTimerTimer()
{
    if (m_scannedCode.isEmpty() || !m_device || !m_device->claimed())
        return;
    m_device->setDeviceEnabled(true);
}

void BarcodeScanner::scannerDataEvent()
{
    // The next scan waits until this one is used: a box the handler opens runs the event loop,
    // and a scan raised under it would open another box on top, or reach the box and be lost.
    deliverScan();
    if (m_device)
        m_device->setDataEventEnabled(true);
}

void BarcodeScanner::deliverScan()
{
    if (!m_device->refusal().isEmpty()) {
        ShowErrorBox(_("Scan refused."), m_device->refusal(), false);
        return;
    }
    m_lossTold = false;
    try {
        m_scannedCode = CutScannedCode(m_device->scanData());
        if (m_handler)
            m_handler(m_scannedCode);
    } catch (const std::exception &error) {
        // Shown once the scan's event is over, as the windows expect of a device event.
        const QString text = QString::fromUtf8(error.what());
        QMetaObject::invokeMethod(
            this, [text] { ShowErrorBox(_("Scanner Data Event"), text, false); },
            Qt::QueuedConnection);
    }
}

QString CutScannedCode(const QString &scanData)
{
    return TrimBlanksAndControls(scanData.section(u'\t', 0, 0));
}

}  // namespace qv
