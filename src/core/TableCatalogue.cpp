/*
 * Reads table names and column declarations through a session, builds a CREATE TABLE text from
 * them and drops tables, leaving the engine work to the session.
 */
#include "core/TableCatalogue.h"

#include "platform/db/DbError.h"
#include "platform/db/Session.h"

namespace
{

[[noreturn]] void missingTable(const QString &table)
{
    throw db::DbException(db::adErrStatement, QStringLiteral("Invalid object name '%1'.").arg(table),
                          QStringLiteral("Zavro Data Layer"), QStringLiteral("42S02"));
}

} // namespace

QList<CatalogueTable> catalogueTables(db::Session &session)
{
    return session.tableNames();
}

QString tableDefinitionCopy(db::Session &session, const QString &table, const QString &newName)
{
    const QList<db::ColumnDeclaration> declared = session.columnDeclarations(table);
    // A table with no reported column is taken as missing, so a statement with an empty column
    // list is never built.
    if (declared.isEmpty())
        missingTable(table);
    QStringList columns;
    for (const db::ColumnDeclaration &c : declared)
        columns << c.declaration();
    return QStringLiteral("CREATE TABLE ") + newName + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + u')';
}

void dropCatalogueTable(db::Session &session, const QString &engineName)
{
    session.executeNative(QStringLiteral("DROP TABLE ") + session.quoteIdentifier(engineName));
    // Comes after the drop: when executeNative throws, the cached descriptions are left alone.
    db::forgetTableInfo();
}
