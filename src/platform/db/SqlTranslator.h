#pragma once
// Translation of the system's statements (written in the server dialect of the original
// program) into the dialect of the engine that runs them. The list of constructs is closed:
// TOP(n)/TOP n (bound to its own SELECT), table hints WITH (…) other than READPAST on a
// SELECT, CAT.dbo.table, [names] and "names", N'…', comments, ISNULL, LEN, SUBSTRING,
// LEFT, RIGHT, GETDATE() and a date ± days, CONVERT and CAST to date, datetime, varchar(n)
// and the numeric types, "+" between texts, a text compared with a date, LIKE with […]
// classes, NULLs first in ascending order, division by zero an error, ROW_NUMBER() OVER (…),
// SET LOCK_TIMEOUT and sys.tables. RTRIM, LTRIM, CONCAT, UPPER, LOWER, MONTH, YEAR and DAY are provided under
// their own names on both engines. The statement kinds are SELECT, INSERT, UPDATE, DELETE,
// DROP TABLE, ALTER TABLE and SET LOCK_TIMEOUT; transaction statements are refused (transactions belong to the
// connection's calls). A construct outside the list throws an error that names it.
// Translations are cached by statement text.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace db
{

enum class EngineKind { SQLite, PostgreSQL };

struct Translation {
    QString sql;                   // the statement for the engine
    QStringList catalogues;        // other catalogues the statement names (upper case)
    QStringList qualifiers;        // the first parts of its dotted names but its own catalogue (upper case)
    QHash<QString, QString> names; // identifiers as written, by their lower-case form
    bool returnsRows = false;      // a SELECT
    int values = 0;                // the values the statement takes (its ? placeholders)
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

// What a value is, as far as the meaning of an operator depends on it: an Integer is a
// number of the server's int type (32 bits), which overflows; a Number any other number.
enum class ValueKind { Unknown, Text, Number, Integer, Date, Null };
inline bool isNumberKind(ValueKind k)
{
    return k == ValueKind::Number || k == ValueKind::Integer;
}
// The kind of a column of a table (catalogue empty: the connection's own); Unknown when
// the table or column is not known.
using ColumnKinds = std::function<ValueKind(const QString &catalogue, const QString &table, const QString &column)>;

// Translates `sql` for `engine`; `ownCatalogue` is the catalogue of the connection (upper
// case), so that "OWN.dbo.t" stays a plain table name. `kinds` tells the columns' kinds
// (a "+" between texts concatenates; a text compared with a date is read as a date); without
// it, an operator whose meaning depends on an operand's kind is refused. Throws DbException
// (adErrStatement) naming a construct outside the list. A translation made without `kinds` is
// cached apart from one made with them.
Translation translateSql(const QString &sql, EngineKind engine, const QString &ownCatalogue,
                         const ColumnKinds &kinds = {});
// The program's catalogues other than `ownCatalogue` that a statement reaches: named as
// CAT.dbo.table, or as the first part of a two-part name (a schema of the server engine, a
// catalogue attached to the embedded engine's connection). Reads the names without translating
// the statement (which needs the columns' kinds); throws as translateSql does for a statement
// kind, a call or a catalogue it refuses by name.
QStringList otherCataloguesNamed(const QString &sql, EngineKind engine, const QString &ownCatalogue);
// Drops the cached translations (after tables were created, dropped or altered).
void forgetTranslations();

} // namespace db
