/*
 * Keeps the number that says which tables a catalogue holds: in SQLite's user_version, or in the
 * comment of the PostgreSQL schema. One pair of functions reads and writes it through an open
 * session; the listing goes over a whole installation, opening each SQLite file read-only or
 * asking the server once for all schemas. A catalogue without a number reads as 0.
 */
#include "platform/db/CatalogueVersion.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgAdminConnection.h"
#include "platform/db/SqliteFile.h"

#include <QFileInfo>

namespace db
{

namespace
{

// The server engine's schema comment: this text and the version.
const QString versionComment = QStringLiteral("Zavro catalogue version ");

// Gives 0 for Null, for a comment with another beginning and for a rest that is no number: the
// prefix followed by 12 gives 12, followed by "abc" gives 0.
int versionOfComment(const QVariant &comment)
{
    const QString text = comment.toString().trimmed();
    if (!text.startsWith(versionComment))
        return 0;
    return text.mid(versionComment.size()).toInt();
}

} // namespace

int catalogueVersion(Session &session)
{
    if (session.engine() == EngineKind::SQLite) {
        const QueryResult r = session.executeNative(QStringLiteral("PRAGMA user_version"));
        return r.rowCount > 0 ? r.cells[0].toInt() : 0;
    }
    const QueryResult r = session.executeNative(
        QStringLiteral("SELECT obj_description(oid, 'pg_namespace') FROM pg_namespace WHERE nspname = $1"),
        {session.catalogue().toLower()});
    return r.rowCount > 0 ? versionOfComment(r.cells[0]) : 0;
}

// Neither statement takes bound parameters, so the number goes into the text. On the server it
// replaces whatever comment the schema had.
void setCatalogueVersion(Session &session, int version)
{
    if (session.engine() == EngineKind::SQLite) {
        session.executeNative(QStringLiteral("PRAGMA user_version = %1").arg(version));
        return;
    }
    session.executeNative(QStringLiteral("COMMENT ON SCHEMA %1 IS '%2%3'")
                              .arg(quotedPostgresName(session.catalogue().toLower()), versionComment)
                              .arg(version));
}

QMap<QString, int> installedCatalogueVersions(const SessionTarget &anyCatalogue)
{
    QMap<QString, int> versions;
    const QStringList catalogues = installedCatalogues(anyCatalogue);
    if (anyCatalogue.engine == EngineKind::SQLite) {
        for (const QString &name : catalogues) {
            const QString file = hostPath(catalogueFile(name, anyCatalogue.storedFile));
            // A listed catalogue without a file stays out of the map; the server branch below
            // gives each listed name an entry, 0 when no schema matches.
            if (!QFileInfo(file).isFile())
                continue;
            SqliteFile f(file, name, SqliteFile::Mode::ReadOnly);
            versions.insert(name, f.column(QStringLiteral("PRAGMA user_version")).value(0).toInt());
        }
        return versions;
    }
    PgAdminConnection server(anyCatalogue.dataSource, anyCatalogue.login);
    QMap<QString, int> comments;
    // The keys are upper case, so the lookup below finds a listed name only in that spelling.
    for (const QVariantList &row :
         server.query(QStringLiteral("SELECT nspname, obj_description(oid, 'pg_namespace') FROM pg_namespace")))
        comments.insert(row.value(0).toString().toUpper(), versionOfComment(row.value(1)));
    for (const QString &name : catalogues)
        versions.insert(name, comments.value(name));
    return versions;
}

} // namespace db
