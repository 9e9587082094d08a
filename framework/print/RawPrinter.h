#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

#include "framework/print/RawSpooler.h"

namespace qv {

// A job stream of raw bytes to one printer. The level says how far the job got: 0 closed,
// 1 printer open, 2 document started, 3 page started; bytes go out only at level 3. Every stage
// runs only when the one before it succeeded, so a failed BeginDoc leaves every write empty and
// EndDoc closes what was opened. No operation shows a message.
class TRAWPrinter {
public:
    explicit TRAWPrinter(std::unique_ptr<TRawSpooler> spooler = NewCupsSpooler());
    ~TRAWPrinter();
    TRAWPrinter(const TRAWPrinter &) = delete;
    TRAWPrinter &operator=(const TRAWPrinter &) = delete;

    QString DocumentTitle;
    // Empty: the spooler's default printer.
    QString PrinterName;

    // Takes effect for the next job; the current one, if any, is aborted first.
    void setSpooler(std::unique_ptr<TRawSpooler> spooler);

    int level() const { return m_level; }
    // True when a write of the current job took fewer bytes than it was given.
    bool writeFailed() const { return m_writeFailed; }

    // PrinterName := the default printer; false when there is none.
    bool SetToDefaultPrinter();
    // True when the page is started (level 3).
    bool BeginDoc();
    // True when the printer is closed (level 0).
    bool EndDoc();
    // Discards the job; true when the printer is closed (level 0).
    bool Abort();

    qint64 Write(const char *data, qint64 count);
    // The bytes as they are: true when every byte was written.
    bool WriteBytes(const QByteArray &bytes);
    // The text in the ANSI code page (Latin-1 here), one byte per character.
    bool WriteStr(const QString &text);
    // Behind the line: line feed, then carriage return.
    bool WriteLn(const QString &text);
    bool WriteLn(const QByteArray &bytes);
    bool NextPage();
    bool CR();
    bool LF();

private:
    std::unique_ptr<TRawSpooler> m_spooler;
    int m_level = 0;
    bool m_writeFailed = false;
};

}  // namespace qv
