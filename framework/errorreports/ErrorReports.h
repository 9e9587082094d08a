#pragma once

#include "framework/core/BugReport.h"

#include <QString>

#include <chrono>
#include <functional>

namespace qv {

// What a report needs of the network; the machine's own unless replaced.
struct TReportNetwork {
    // Whether the machine is online at all: offline, no report is started.
    std::function<bool()> isOnline;
    // The machine's address as the internet sees it; empty when unknown.
    std::function<QString()> publicAddress;
};
// Replaces the network facts; a member left empty takes the machine's own.
void SetReportNetwork(TReportNetwork network);

// Reports go to the database "ZT" of the server "Report Server" names ("host" or "host:port"),
// one row in its table "ZTErr" each, written by a thread of its own over a connection of its own.
// Credentials come from libpq's own sources (PGUSER, PGPASSWORD, PGPASSFILE or ~/.pgpass, a
// service file), never from the program; the connection is made only over TLS to the server its
// certificate names, checked against libpq's root certificate (PGSSLROOTCERT or
// ~/.postgresql/root.crt). Nothing is sent when the address is empty or the machine is offline. A
// report never throws and never shows anything: one that fails is dropped. Both answer whether a
// report thread was started.

// An error code text and the message of the error (empty without one).
bool SendErrorLog(const QString &errorCode, const QString &description);
// A bug report; its error code is what currentTrace answers when the row is written.
bool SendBugReport(const TBugReport &report, std::function<QString()> currentTrace);

// Waits until every report started has ended or the time is up; true when none is running.
bool WaitForReports(std::chrono::milliseconds timeout);

}  // namespace qv
