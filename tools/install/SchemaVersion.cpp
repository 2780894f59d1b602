/*
 * Reads the declared version of a schema folder and computes a hash of what its scripts define,
 * two independent results that a caller can compare. The hash runs over the sorted scripts, each
 * definition first as text and then as translated for both engines, and ends with the PostgreSQL
 * helper functions. It clears the data layer's cached table information before and after, so a
 * call also affects that shared state.
 */
#include "install/SchemaVersion.h"

#include "install/TextFile.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/DialectFunctions.h"
#include "platform/db/Session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QRegularExpression>

namespace
{

} // namespace

SchemaVersion declaredSchemaVersion(const QString &sourceDir)
{
    SchemaVersion version;
    for (const QString &line : readTextFile(sourceDir + QStringLiteral("/schema/VERSION")).split(u'\n')) {
        // Only the first line that is neither blank nor a # comment counts: "12 ab34" gives number
        // 12 and fingerprint "ab34". A first field that is no number gives 0, the same as a
        // missing file.
        const QString text = line.trimmed();
        if (text.isEmpty() || text.startsWith(u'#'))
            continue;
        const QStringList fields = text.split(QRegularExpression(QStringLiteral("\\s+")));
        version.number = fields.value(0).toInt();
        version.fingerprint = fields.value(1);
        break;
    }
    return version;
}

QString schemaFingerprint(const QString &sourceDir)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // the definitions as the data layer writes them without a live catalogue's column kinds:
    // translations cached with them are set aside first, these are not kept after
    db::forgetTableInfo();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QDir schema(sourceDir + QStringLiteral("/schema"));
    // Sorting by name keeps the hash independent of the order in which the file system lists the
    // scripts.
    for (const QString &name : schema.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
        hash.addData(name.toUtf8());
        for (QString definition : db::splitScript(readTextFile(schema.filePath(name)))) {
            definition.replace(blanks, QStringLiteral(" "));
            hash.addData(definition.toUtf8());
            // as the engines run it: a per-year table as that of a year, a warehouse's as the first's
            const QString concrete =
                QString(definition).replace(QStringLiteral("{yy}"), QStringLiteral("26")).remove(QStringLiteral("{w}"));
            for (const db::EngineKind engine : {db::EngineKind::SQLite, db::EngineKind::PostgreSQL}) {
                // A definition that an engine cannot translate still contributes, through its
                // error text. The chopped four characters are ".sql", leaving the catalogue's
                // name.
                try {
                    for (const QString &statement : db::translateDefinition(concrete, engine, name.chopped(4)))
                        hash.addData(statement.toUtf8());
                } catch (const db::DbException &e) {
                    hash.addData(e.error().description.toUtf8());
                }
            }
        }
    }
    hash.addData(db::postgresDialectFunctions().toUtf8());
    hash.addData(db::postgresDateTextFunction().toUtf8());
    db::forgetTableInfo();
    return QString::fromLatin1(hash.result().toHex().left(16));
}
