#pragma once
// What each engine says of its own catalogue in its own dialect: the list of user tables,
// the columns of one table in the neutral table language of schema/, and the statement that
// lists the tables (the translation of sys.tables reads it too). The sessions' catalogue
// methods stand on these; nothing outside the data layer needs to know which engine runs.

#include "platform/db/SqlTranslator.h"

#include <QString>
#include <QVariant>

namespace db
{

struct CatalogueTable {
    QString name;       // as declared ("tbComm23")
    QString engineName; // as the engine stores it (lower case on the server engine)
};

// One column as the neutral table language declares it.
struct ColumnDeclaration {
    QString name;
    QString type; // INT, NVARCHAR(20), DATETIME, ROWVERSION …
    bool identity = false;
    bool notNull = false;
    QString defaultValue; // the engine's default expression; empty when none
    // "name TYPE [IDENTITY | NOT NULL] [DEFAULT value]"
    QString declaration() const;
};

// A derived table of the catalogue's user tables with the columns name (as declared) and
// object_id, for the session's own catalogue; the embedded engine's bookkeeping tables left out.
QString tableListSelect(EngineKind engine);

// The neutral type of a column the embedded engine declares.
QString neutralOfSqliteType(const QString &declared);
// The neutral type of a column as the server engine formats it (format_type); throws
// DbException (adErrStatement) for a type the neutral language has no word for.
QString neutralOfPostgresType(const QString &formatted, bool rowVersion);

} // namespace db
