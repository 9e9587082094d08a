#pragma once

#include <QString>

class QSqlError;

namespace qv {

class TDatabase;

// The group role of the database server through which the shop's logins use the tables the
// program creates there (the README names it): an administrator makes each login a member.
inline constexpr const char *ProgramRoleName = "quorvel_users";

// What a statement asks of a table, as the user is told when the login lacks it.
enum class TTableRight { Read, Change };

// The one statement (PostgreSQL) that shares a table with the program's group role: the role is
// made when it is missing and this login may make roles; when this login owns the table, the role
// may read and change its rows and take its numbers, and PUBLIC may do nothing with it.
QString ShareWithProgramRoleStatement(const QString &tableName);
// Runs it on the database; nothing on SQLite. A table that cannot be shared stays as it is (the
// logins without its rights are told so when they use it), with a warning in the log.
void ShareWithProgramRole(TDatabase &database, const QString &tableName);

// The statement failed because the login lacks a right on an object (SQLSTATE 42501).
bool IsMissingRight(const TDatabase &database, const QSqlError &error);
// In the user's words: which login lacks which right on the table, and how it gets it.
QString MissingRightMessage(const TDatabase &database, TTableRight right, const QString &tableName);

}  // namespace qv
