/*
 * Builds and runs a PL/pgSQL block that grants one table and the sequences that depend on it to
 * the program's group role, and puts missing-right failures into the user's words.
 * ShareWithProgramRoleStatement fills the block's %1 with the table name, quoted for use inside a
 * literal, and %2 with the role name. ShareWithProgramRole runs the block only on PostgreSQL and
 * only logs a failure. IsMissingRight tells a caller when to show MissingRightMessage instead of
 * the raw error.
 */
#include "framework/db/ProgramRole.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/db/Database.h"

#include <QSqlError>
#include <QSqlQuery>

namespace qv {

namespace {

// Decided on the server, which knows the role, this login's rights and the table's owner. Rights
// already in place are not granted again: a grant waits for the table's lock, which a workstation
// at work may hold. Two workstations making the role at once: the second finds it made.
constexpr const char *ShareStatement = R"(DO $share$
DECLARE
    target regclass := to_regclass('%1');
    sequence_name regclass;
BEGIN
    IF target IS NULL THEN
        RETURN;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = '%2') THEN
        IF NOT (SELECT rolsuper OR rolcreaterole FROM pg_roles WHERE rolname = current_user) THEN
            RETURN;
        END IF;
        BEGIN
            CREATE ROLE %2 NOLOGIN;
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            NULL;
        END;
    END IF;
    IF NOT pg_has_role((SELECT relowner FROM pg_class WHERE oid = target), 'USAGE') THEN
        RETURN;
    END IF;
    IF has_table_privilege('public', target, 'SELECT, INSERT, UPDATE, DELETE, TRUNCATE')
       OR NOT (has_table_privilege('%2', target, 'SELECT')
               AND has_table_privilege('%2', target, 'INSERT')
               AND has_table_privilege('%2', target, 'UPDATE')
               AND has_table_privilege('%2', target, 'DELETE')) THEN
        EXECUTE format('REVOKE ALL ON %s FROM PUBLIC', target);
        EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON %s TO %2', target);
    END IF;
    FOR sequence_name IN
        SELECT s.oid::regclass FROM pg_depend d JOIN pg_class s ON s.oid = d.objid
        WHERE d.classid = 'pg_class'::regclass AND d.refobjid = target AND s.relkind = 'S'
    LOOP
        IF has_sequence_privilege('public', sequence_name, 'USAGE, SELECT, UPDATE')
           OR NOT has_sequence_privilege('%2', sequence_name, 'USAGE') THEN
            EXECUTE format('REVOKE ALL ON SEQUENCE %s FROM PUBLIC', sequence_name);
            EXECUTE format('GRANT USAGE, SELECT ON SEQUENCE %s TO %2', sequence_name);
        END IF;
    END LOOP;
END
$share$)";

}  // namespace

QString ShareWithProgramRoleStatement(const QString &tableName)
{
    // The table names are the program's own; a quote in one would still end no literal.
    QString quoted = u'"' + QString(tableName).replace(u'"', QStringLiteral("\"\"")) + u'"';
    // The quoted identifier goes inside the single-quoted literal given to to_regclass, so single
    // quotes are doubled as well. For example, the table o'k becomes "o''k", which the server
    // reads back as the identifier "o'k".
    quoted.replace(u'\'', QStringLiteral("''"));
    // QString::arg replaces every occurrence of each placeholder, so the role name reaches each
    // check and grant.
    return QString::fromLatin1(ShareStatement).arg(quoted, QLatin1String(ProgramRoleName));
}

void ShareWithProgramRole(TDatabase &database, const QString &tableName)
{
    // Other engines have no roles to grant to.
    if (database.engine() != TEngine::PostgreSQL)
        return;
    QSqlQuery query(database.connection());
    // A failed grant does not stop the caller; the table stays as it was.
    if (!query.exec(ShareWithProgramRoleStatement(tableName)))
        qWarning("The table %s could not be shared with the role %s: %s", qPrintable(tableName),
                 ProgramRoleName, qPrintable(query.lastError().text()));
}

bool IsMissingRight(const TDatabase &database, const QSqlError &error)
{
    // 42501 is PostgreSQL's insufficient-privilege code. Only PostgreSQL connections are checked,
    // so errors from other engines never match.
    return database.engine() == TEngine::PostgreSQL &&
           error.nativeErrorCode() == QLatin1String("42501");
}

QString MissingRightMessage(const TDatabase &database, TTableRight right, const QString &tableName)
{
    // The message names the login the connection used, which is the role whose rights the server
    // checked.
    const QString login = database.connection().userName();
    const QString lacking =
        right == TTableRight::Read
            ? Format(_("The login \"%s\" has no right to read the table \"%s\"."),
                     {login, tableName})
            : Format(_("The login \"%s\" has no right to change the table \"%s\"."),
                     {login, tableName});
    // The lacking right comes first, then how an administrator grants it through the group role.
    return lacking + u'\r' +
           Format(_("A database administrator gives it the rights by making it a member of the "
                    "role \"%s\"."),
                  {ProgramRoleName});
}

}  // namespace qv
