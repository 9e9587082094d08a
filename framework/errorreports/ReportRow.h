#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

// One row of the report table, its fields in the table's order.
struct TReportRow {
    QString application;
    QString version;
    QString appVersion;
    QString company;
    QString location;
    QString hardDiskId;
    QString hostIp;
    QString username;
    QString computerName;
    QString errorCode;
    QString errorDescr;
    // Only bug reports carry one; error logs leave the field unwritten.
    std::optional<QString> bugReport;
    QDateTime dateReceived;
};

// The facts of this program and machine that every report carries (not the public address, which
// is looked up by the report's own thread).
TReportRow MachineReportRow();

// Connects to the report database on the server ("host" or "host:port") and inserts the row into
// the report table. False when any step fails; never throws.
bool InsertReportRow(const QString &server, const TReportRow &row) noexcept;

}  // namespace qv
