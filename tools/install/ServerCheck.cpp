/*
 * Checks a server line in stages and stops at the first problem: its form, then the connection,
 * then the role's right to create schemas, and last whether users are already stored. Failures
 * thrown by the database layer are turned into advice by matching words in the error text. The
 * checks only read, which is why the messages can say that nothing was created.
 */
#include "install/ServerCheck.h"

#include "platform/db/DbError.h"
#include "platform/db/PgAdminConnection.h"

namespace
{

const QString officeRoad =
    QStringLiteral("See \"An office on one server\" in the README: as the server's administrator, "
                   "createuser --no-superuser --no-createdb --no-createrole --pwprompt ROLE and "
                   "createdb --owner ROLE --encoding UTF8 NAME; the role's password goes into ~/.pgpass (or the file "
                   "PGPASSFILE names). Nothing was created.");

// The tests run from specific to general, and the first match wins. For example, a reason reading:
// database "office" does not exist, takes the first branch, while one about a missing role falls
// to the second. Whatever matches none gets the connection advice, which adds its own closing
// sentence because it leaves out officeRoad.
QString explain(const QString &reason)
{
    if (reason.contains(QLatin1String("database")) && reason.contains(QLatin1String("does not exist")))
        return QStringLiteral("The database named in --server does not exist: create it first, owned by the "
                              "program's role. ") +
               reason + u' ' + officeRoad;
    if (reason.contains(QLatin1String("role")) && reason.contains(QLatin1String("does not exist")))
        return QStringLiteral("The server has no such role: create it first. ") + reason + u' ' + officeRoad;
    if (reason.contains(QLatin1String("password")) || reason.contains(QLatin1String("authentication")))
        return QStringLiteral("The server refused the login: the role's password belongs in libpq's password file "
                              "(~/.pgpass or PGPASSFILE), never in --passwords. ") +
               reason + u' ' + officeRoad;
    return QStringLiteral("The database server could not be reached: set PGHOST and PGPORT (or host= and port= "
                          "in --server, or a service file with PGSERVICE or service=). ") +
           reason + QStringLiteral(" Nothing was created.");
}

} // namespace

ServerCheck checkServer(const QString &serverLine)
{
    ServerCheck check;
    if (serverLine.isEmpty())
        return check;
    // The prefix is compared without regard to case, so "PG:dbname=office" goes on to the
    // connection.
    if (!serverLine.startsWith(QLatin1String("pg:"), Qt::CaseInsensitive)) {
        check.problem = QStringLiteral("--server takes a line \"pg:dbname=NAME …\"; \"%1\" is not one. Nothing was "
                                       "created.")
                            .arg(serverLine);
        return check;
    }
    try {
        // Connecting and querying share one try block, so an exception from either ends as a text
        // in check.problem instead of reaching the caller.
        db::PgAdminConnection server(serverLine);
        const QList<QVariantList> who =
            server.query(QStringLiteral("SELECT current_user::text, current_database()::text, "
                                        "has_database_privilege(current_database(), 'CREATE')::text, "
                                        "(to_regclass('ditte.tbutenti') IS NOT NULL)::text"));
        check.role = who.value(0).value(0).toString();
        // A boolean cast to text reads "true" or "false", so the first letter decides. If no row
        // came back, value() yields an empty text, which counts as no, and the role is refused.
        const auto yes = [](const QVariant &v) { return v.toString().startsWith(u't'); };
        if (!yes(who.value(0).value(2))) {
            check.problem = QStringLiteral("The role %1 may not create schemas in the database %2: the database must "
                                           "be owned by the program's role (createdb --owner %1 …). ")
                                .arg(check.role, who.value(0).value(1).toString()) +
                            officeRoad;
            return check;
        }
        // The table is queried only once to_regclass has found it, since selecting from a missing
        // table would raise an error and report a ready server as a problem. A table without rows
        // leaves holdsInstallation false.
        if (yes(who.value(0).value(3)))
            check.holdsInstallation = !server.query(QStringLiteral("SELECT 1 FROM ditte.tbutenti LIMIT 1")).isEmpty();
    } catch (const db::DbException &e) {
        check.problem = explain(e.error().description);
    }
    return check;
}
