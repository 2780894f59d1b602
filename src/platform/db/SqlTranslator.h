#pragma once
// Translation of the system's statements (written in the server dialect of the original
// program) into the dialect of the engine that runs them. The list of constructs is closed:
// TOP(n)/TOP n, table hints WITH (…), CAT.dbo.table, [names], N'…', ISNULL, LEN, SUBSTRING,
// GETDATE(), CONVERT(datetime, text[, style]), SET LOCK_TIMEOUT and sys.tables. RTRIM,
// LTRIM, CONCAT, MONTH, YEAR and DAY are provided under their own names on both engines.
// A construct of that dialect outside the list throws an error that names it.
// Translations are cached by statement text.

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {

enum class EngineKind { SQLite, PostgreSQL };

struct Translation {
    QString sql;                   // the statement for the engine
    QStringList catalogues;        // other catalogues the statement names (upper case)
    QHash<QString, QString> names; // identifiers as written, by their lower-case form
    bool returnsRows = false;      // a SELECT
    bool noop = false;             // nothing to run on this engine
    // Single-table SELECT (updatable): the table as the engine names it, its catalogue as
    // written (empty: the connection's own) and its bare name; the offset in `sql` just
    // before FROM, where key columns can be appended to the select list.
    QString baseTableRef;
    QString baseCatalogue;
    QString baseTable;
    int selectListEnd = -1;
    bool selectStar = false;
};

// Translates `sql` for `engine`; `ownCatalogue` is the catalogue of the connection (upper
// case), so that "OWN.dbo.t" stays a plain table name. Throws DbException
// (adErrStatement) naming a construct outside the list.
Translation translateSql(const QString &sql, EngineKind engine, const QString &ownCatalogue);

} // namespace db
