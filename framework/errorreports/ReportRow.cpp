#include "framework/errorreports/ReportRow.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/MachineInfo.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Version.h"
#include "framework/db/DataNexus.h"
#include "framework/db/ServerConnectionSettings.h"

#include <libpq-fe.h>

#include <memory>
#include <vector>

namespace qv {

namespace {

constexpr const char *ReportDatabase = "ZT";
// An insert would wait for a lock as long as it is held; the report thread, which the program
// waits for when it ends, gives up after this, and on a server that does not answer after the
// connection settings' limits.
constexpr const char *StatementTimeoutOption = "-c statement_timeout=5000";
// The report names the shop, its user and computer and the machine's public address, and goes
// to a server outside the shop: only over TLS to the server its certificate names.
constexpr const char *ReportSslMode = "verify-full";

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

Connection Connect(const QString &server)
{
    QString host = server.trimmed();
    const QByteArray port = QByteArray::number(SplitServerPort(host));
    const QByteArray hostName = host.toUtf8();
    // No user and no password: libpq takes them from its own sources.
    std::vector<const char *> keys{
        "host", "port", "dbname", "options", "client_encoding", "application_name"};
    std::vector<const char *> values{hostName.constData(),   port.constData(), ReportDatabase,
                                     StatementTimeoutOption, "UTF8",           "Quorvel"};
    AddServerConnectionSettings(keys, values, ReportSslMode);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    return Connection(PQconnectdbParams(keys.data(), values.data(), 0), &PQfinish);
}

// Local time with its offset, so that a column with a time zone gets the right moment and one
// without keeps the local time.
QByteArray TimestampText(const QDateTime &moment)
{
    return moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODateWithMs).toLatin1();
}

}  // namespace

TReportRow MachineReportRow()
{
    TReportRow row;
    row.application = ApplicationCode;
    row.version = VersionText + BuildText;
    row.appVersion = GetFileVersionText(QString());
    row.company = AppSystemSettings.CompanyName;
    row.hardDiskId = GetVolumeSerialText(QStringLiteral("/"));
    row.username = AppSystemSettings.Username;
    row.computerName = GetComputerNameText();
    return row;
}

bool InsertReportRow(const QString &server, const TReportRow &row) noexcept
{
    try {
        const Connection connection = Connect(server);
        if (!connection || PQstatus(connection.get()) != CONNECTION_OK)
            return false;

        std::vector<std::pair<const char *, QByteArray>> fields = {
            {"Application", row.application.toUtf8()},
            {"Version", row.version.toUtf8()},
            {"AppVersion", row.appVersion.toUtf8()},
            {"Company", row.company.toUtf8()},
            {"Location", row.location.toUtf8()},
            {"HardDiskID", row.hardDiskId.toUtf8()},
            {"HostIP", row.hostIp.toUtf8()},
            {"Username", row.username.toUtf8()},
            {"ComputerName", row.computerName.toUtf8()},
            {"ErrorCode", row.errorCode.toUtf8()},
            {"ErrorDescr", row.errorDescr.toUtf8()},
        };
        if (row.bugReport)
            fields.emplace_back("BugReport", row.bugReport->toUtf8());
        fields.emplace_back("DateReceived", TimestampText(row.dateReceived));

        QByteArray columns;
        QByteArray placeholders;
        std::vector<const char *> values;
        for (const auto &[name, value] : fields) {
            if (!values.empty()) {
                columns += ", ";
                placeholders += ", ";
            }
            columns += '"' + QByteArray(name) + '"';
            placeholders += '$' + QByteArray::number(qsizetype(values.size() + 1));
            values.push_back(value.constData());
        }
        const QByteArray statement =
            "INSERT INTO \"ZTErr\" (" + columns + ") VALUES (" + placeholders + ')';
        const Result result(
            PQexecParams(connection.get(), statement.constData(), int(values.size()), nullptr,
                         values.data(), nullptr, nullptr, 0),
            &PQclear);
        return result && PQresultStatus(result.get()) == PGRES_COMMAND_OK;
    } catch (...) {
        // Out of memory while building the statement: the report is dropped like any other.
        return false;
    }
}

}  // namespace qv
