/*
 * Finds which connections of the program are using a catalogue, and ends those of other processes
 * where the engine allows it. On the embedded engine the list comes from the lock registry opened
 * for the database file. On the server engine it comes from the server's session list, where a
 * session is recognised by its application name. That name is written and parsed here, so the two
 * functions must agree on its layout. Both paths yield the same record, which the callers filter
 * by process id and can turn into text.
 */
#include "platform/db/CatalogueConnections.h"

#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgAdminConnection.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace db
{

namespace
{

// Shared by the writer and the reader of the name: a session whose name starts otherwise is not
// counted as the program's.
const QString programMark = QStringLiteral("zavro|");

QList<CatalogueConnection> sqliteConnections(const SessionTarget &target)
{
    const QString file = hostPath(target.storedFile);
    // A catalogue without a file yet has no connections, so the registry is not opened for it.
    if (!QFileInfo(file).isFile())
        return {};
    const RowLockFile registry(file, target.catalogue, target.application);
    QList<CatalogueConnection> out;
    for (const RowLockFile::Entry &e : registry.connections()) {
        const LockHolder h = holderFromApplication(e.catalogue, e.application);
        // The zero stands for no server process, as the embedded engine has none.
        out.append({e.catalogue, e.process, 0, h.login, h.host});
    }
    return out;
}

QList<CatalogueConnection> postgresConnections(PgAdminConnection &server, const QString &catalogue)
{
    // Leaves out this query's own session, sessions on other databases and the server's background
    // processes.
    const QList<QVariantList> rows =
        server.query(QStringLiteral("SELECT pid, application_name FROM pg_stat_activity "
                                    "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                    "AND backend_type = 'client backend' ORDER BY pid"));
    QList<CatalogueConnection> out;
    for (const QVariantList &row : rows) {
        const auto app = readProgramApplicationName(row.value(1).toString());
        // Case is ignored because the name carries the catalogue in upper case, while the caller's
        // spelling may differ.
        if (!app || app->catalogue.compare(catalogue, Qt::CaseInsensitive) != 0)
            continue;
        const LockHolder h = holderFromApplication(app->catalogue, app->application);
        out.append({app->catalogue, app->process, row.value(0).toLongLong(), h.login, h.host});
    }
    return out;
}

} // namespace

bool CatalogueConnection::thisProcess() const
{
    return process == QCoreApplication::applicationPid();
}

QList<CatalogueConnection> catalogueConnections(const SessionTarget &target)
{
    if (target.engine == EngineKind::SQLite)
        return sqliteConnections(target);
    PgAdminConnection server(target.dataSource, target.login);
    return postgresConnections(server, target.catalogue);
}

// Returns the connections that remain, so an empty list means no other process was found or all
// were ended. The embedded engine ends nothing and returns all the others.
QList<CatalogueConnection> endOtherProgramConnections(const SessionTarget &target)
{
    if (target.engine == EngineKind::SQLite) {
        QList<CatalogueConnection> others;
        for (const CatalogueConnection &c : sqliteConnections(target))
            if (!c.thisProcess())
                others << c;
        return others;
    }
    PgAdminConnection server(target.dataSource, target.login);
    QList<CatalogueConnection> left;
    for (const CatalogueConnection &c : postgresConnections(server, target.catalogue)) {
        if (c.thisProcess())
            continue;
        // waits (at most five seconds) until the server process has ended; a session of
        // another workstation's role that this role may not end stays, named
        try {
            const QList<QVariantList> r =
                server.query(QStringLiteral("SELECT pg_terminate_backend($1::int, 5000)"), {c.serverProcess});
            // Results are compared as text; an empty result also counts as not ended.
            if (r.value(0).value(0).toString() != QLatin1String("t"))
                left << c;
        } catch (const DbException &) {
            // One refused session does not stop the loop, so the rest are still tried.
            left << c;
        }
    }
    return left;
}

// On either early false, `holder` is left as the caller passed it.
bool lockLayerTransactionOpen(const SessionTarget &target, std::optional<LockHolder> &holder)
{
    if (target.engine != EngineKind::SQLite)
        return false;
    const QString file = hostPath(target.storedFile);
    if (!QFileInfo(file).isFile())
        return false;
    const RowLockFile registry(file, target.catalogue, target.application);
    return registry.otherTransactionOpen(holder);
}

QString programApplicationName(const QString &catalogue, const QString &application)
{
    // the server keeps 63 bytes of it: what tells the catalogue and the process comes first
    return (programMark + catalogue.toUpper() + u'|' + QString::number(QCoreApplication::applicationPid()) + u'|' +
            application)
        .left(63);
}

std::optional<ProgramApplication> readProgramApplicationName(const QString &name)
{
    if (!name.startsWith(programMark))
        return std::nullopt;
    const QStringList parts = name.mid(programMark.size()).split(u'|');
    if (parts.size() < 3)
        return std::nullopt;
    bool ok = false;
    const qint64 process = parts[1].toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // The tail is joined again because the application part may itself contain the separator:
    // after the mark, "SALES|4120|a|b" gives catalogue SALES, process 4120 and application "a|b".
    return ProgramApplication{parts[0], process, parts.mid(2).join(u'|')};
}

QString describeConnections(const QList<CatalogueConnection> &connections)
{
    QStringList out;
    for (const CatalogueConnection &c : connections)
        out << QStringLiteral("%1@%2 (%3)").arg(c.login, c.host).arg(c.process);
    return out.join(QStringLiteral(", "));
}

} // namespace db
