#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace qv {

class ScannerControl;

// How scanned codes reach the windows; the window layer supplies it when it opens the scanner.
// It runs on the main thread once per scan, with the code already in ScannedCode(), and the next
// scan waits until it returns, boxes it shows included. The window layer sends WM_SCANNERDATA,
// carrying the code, to the active work window, or calls the main window's own scanner procedure
// when one is set; a window that has no use for codes ignores the message. An exception it throws
// is shown after the scan as an error box headed "Scanner Data Event". A scan the scanner refused
// (too long, or too many at once) is told in a box headed "Scan refused." instead.
using ScannerDataHandler = std::function<void(const QString &code)>;

// The scanner named by the "OPOS Scanner" setting. The main window base owns the one instance:
// it opens the scanner when it is created, closes it when the main window closes, and closes and
// reopens it when the setting changes.
class BarcodeScanner : public QObject {
    Q_OBJECT
public:
    explicit BarcodeScanner(QObject *parent = nullptr);
    ~BarcodeScanner() override;

    // Opens, claims and enables the scanner; nothing when the setting is empty. The scanner of
    // an earlier opening is closed and replaced. A scanner that cannot be opened (not listed in
    // "Scanners.ini", an unknown backend) is explained and stays closed until the next opening.
    // A claim that is refused closes the device and asks whether to try again at the next start;
    // No clears the setting. A scanner that goes away once open (unplugged) is released and the
    // user told; it is claimed and enabled again as soon as its device is back, or by the next
    // opening. A scanner that keeps going away is told once until it delivers a scan.
    void OpenScanner(ScannerDataHandler handler);
    // Disables, releases and closes the device; the object stays as ScannerDevice().
    void CloseScanner();
    // The opened scanner has gone away and is waited for.
    bool ScannerMissing() const { return m_reconnect.isActive(); }

    // Null until a scanner was opened. The scanner indicator shows while it exists and is
    // claimed.
    ScannerControl *ScannerDevice() const { return m_device; }
    // The last code read, kept after use.
    const QString &ScannedCode() const { return m_scannedCode; }

    // The barcode timer, every 30 seconds once a scanner was opened: after a first scan, enables
    // the device again in case it switched itself off. A closed or unclaimed device is left alone.
    void BarcodeTimerTimer();

signals:
    // The scanner went away or came back (ScannerMissing).
    void connectionChanged();

private:
    void scannerDataEvent();
    void deliverScan();
    void scannerLost();
    void reclaim();
    void stopWaiting();

    // A child of this object.
    ScannerControl *m_device = nullptr;
    QString m_scannedCode;
    ScannerDataHandler m_handler;
    QTimer m_barcodeTimer;
    // Runs while a scanner that went away is waited for.
    QTimer m_reconnect;
    bool m_lossTold = false;
};

// The code in a scan: the data before the first TAB (scanners put the symbology after one),
// without blanks and control characters at either end.
QString CutScannedCode(const QString &scanData);

}  // namespace qv
