#pragma once
// The server engine's own client programs (dump, restore, the interactive terminal), found
// among the installed ones and run with an argument list, never through a shell; the
// password goes to the child's environment only.

#include <QString>
#include <QStringList>

namespace db
{

struct PgClientTools {
    QString dump;    // pg_dump
    QString restore; // pg_restore
    QString psql;
    int major = 0; // their major version
};

// The newest complete set of client programs, once it is known to read and write the
// server's archives: refused (naming both versions) when older than the server's major
// version `serverMajor`, and when none is installed.
PgClientTools pgClientTools(int serverMajor);

// Runs one of them with `arguments` (a connection is named by "--dbname=" + postgresConnInfo),
// the password of `login` on `dataSource` in its environment. Returns its standard output;
// throws with its error output when it fails.
QByteArray runPgClient(const QString &program, const QStringList &arguments, const QString &dataSource,
                       const QString &login);

} // namespace db
