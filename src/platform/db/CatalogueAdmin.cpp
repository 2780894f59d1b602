/*
 * Creates and drops the catalogues, tables, columns and indexes of the data layer on its two
 * engines: PostgreSQL, where a catalogue is a schema, and SQLite, where it is a file. Definitions
 * arrive in the original server's dialect; translateDefinition parses one with regular expressions
 * and rewrites it for the engine, and createFromDefinition runs the result. createCatalogue has to
 * come first, because the translated tables rely on the row version counter and, on the server, on
 * the collation and trigger function it sets up. There public.zcolumns, shared by the catalogues
 * of a database, keeps the declared case of names. Changes to a table's shape end with
 * forgetTableInfo.
 */
#include "platform/db/CatalogueAdmin.h"

#include "platform/db/CatalogueNames.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"
#include "platform/db/DialectFunctions.h"
#include "platform/db/HostPaths.h"
#include "platform/db/PgAdminConnection.h"
#include "platform/db/PgSession.h"
#include "platform/db/ValueRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sqlite3.h>

namespace db
{

namespace
{

const QString adminSource = QStringLiteral("Zavro Data Layer");

// Being declared noreturn, it may stand as the last statement of a function that returns a value,
// as in engineType.
[[noreturn]] void badDefinition(const QString &what, const QString &definition)
{
    throw DbException(adErrStatement, QStringLiteral("Table definition not understood (%1): %2").arg(what, definition),
                      adminSource, QStringLiteral("42000"));
}

// Runs administrative statements on a raw server connection (no catalogue needed).
void pgAdmin(const QString &dataSource, const QStringList &statements)
{
    PgAdminConnection server(dataSource);
    // The statements go one by one in list order over the same connection, so a later one may use
    // what an earlier one made. CREATE DATABASE also needs to travel alone, since the server
    // refuses it inside a transaction block.
    for (const QString &sql : statements)
        server.exec(sql);
}

// Identifiers cannot be bound as statement parameters, so the names put into administrative SQL
// are checked here first. An empty name, one starting with a digit, or one holding a dot, blank or
// quote is refused.
bool validName(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

// Cuts the body of a definition at the commas outside parentheses and strings: "A DECIMAL(18,2), B
// INT" gives two parts, as the comma in (18,2) is met at depth 1.
QStringList splitTopLevel(const QString &body)
{
    QStringList parts;
    int depth = 0;
    bool quote = false;
    QString cur;
    for (QChar c : body) {
        // A doubled apostrophe inside a string flips the flag twice and leaves it set, so 'it''s,
        // fine' stays in one piece without special handling.
        if (c == u'\'')
            quote = !quote;
        if (!quote) {
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            else if (c == u',' && depth == 0) {
                parts << cur.trimmed();
                cur.clear();
                continue;
            }
        }
        cur += c;
    }
    // An empty last part is dropped, so an empty body gives an empty list; an empty part between
    // two commas is kept and left for the caller to refuse.
    if (!cur.trimmed().isEmpty())
        parts << cur.trimmed();
    return parts;
}

// Maps a declared type to the engine's own, ignoring case, and ends in badDefinition for a type it
// does not know. PostgreSQL names come back in lower case and SQLite names in upper case, which
// plainColumn relies on to recognise texts.
QString engineType(const QString &type, EngineKind engine, const QString &definition)
{
    // Group 1 is the type's name and group 3 its first size; a second number is accepted but not
    // captured, so DECIMAL(18,2) yields DECIMAL and 18.
    static const QRegularExpression re(QStringLiteral(R"(^(\w+)\s*(\(\s*([\w]+)\s*(?:,\s*\d+\s*)?\))?$)"));
    const auto m = re.match(type.trimmed());
    if (!m.hasMatch())
        badDefinition(QStringLiteral("type ") + type, definition);
    const QString base = m.captured(1).toUpper();
    const QString size = m.captured(3).toUpper();
    const bool pg = engine == EngineKind::PostgreSQL;
    if (base == QLatin1String("INT") || base == QLatin1String("INTEGER"))
        return pg ? QStringLiteral("integer") : QStringLiteral("INT");
    // A BIT becomes a small integer on both engines, not a boolean, so it is compared with 0 and 1
    // as a number.
    if (base == QLatin1String("SMALLINT") || base == QLatin1String("BIT") || base == QLatin1String("TINYINT"))
        return pg ? QStringLiteral("smallint") : QStringLiteral("SMALLINT");
    if (base == QLatin1String("BIGINT"))
        return pg ? QStringLiteral("bigint") : QStringLiteral("BIGINT");
    // Exact decimals become binary floating point, and their declared precision and scale are not
    // enforced.
    if (base == QLatin1String("FLOAT") || base == QLatin1String("REAL") || base == QLatin1String("DECIMAL") ||
        base == QLatin1String("NUMERIC"))
        return pg ? QStringLiteral("double precision") : QStringLiteral("FLOAT");
    if (base == QLatin1String("MONEY"))
        return pg ? QStringLiteral("double precision") : QStringLiteral("MONEY");
    if (base == QLatin1String("NVARCHAR") || base == QLatin1String("VARCHAR") || base == QLatin1String("NCHAR") ||
        base == QLatin1String("CHAR")) {
        // A text without a size is treated like MAX and becomes an unlimited text, so NVARCHAR and
        // NVARCHAR(MAX) give the same column. Fixed-length types turn into variable ones: CHAR(10)
        // becomes varchar(10) or NVARCHAR(10).
        if (size.isEmpty() || size == QLatin1String("MAX"))
            return pg ? QStringLiteral("text") : QStringLiteral("NTEXT");
        return (pg ? QStringLiteral("varchar(%1)") : QStringLiteral("NVARCHAR(%1)")).arg(size);
    }
    if (base == QLatin1String("NTEXT") || base == QLatin1String("TEXT"))
        return pg ? QStringLiteral("text") : QStringLiteral("NTEXT");
    // The precision 0 makes the server hold whole seconds; DATE also becomes a date with a time.
    if (base == QLatin1String("DATETIME") || base == QLatin1String("SMALLDATETIME") || base == QLatin1String("DATE"))
        return pg ? QStringLiteral("timestamp(0)") : QStringLiteral("DATETIME");
    if (base == QLatin1String("IMAGE") || base == QLatin1String("VARBINARY") || base == QLatin1String("BINARY"))
        return pg ? QStringLiteral("bytea") : QStringLiteral("BLOB");
    badDefinition(QStringLiteral("type ") + type, definition);
}

// Only the current-time default needs rewriting, with or without its outer parentheses; another
// value is returned trimmed. SQLite accepts an expression as a default only in parentheses, hence
// those around datetime.
QString engineDefault(const QString &value, EngineKind engine)
{
    const QString v = value.trimmed();
    if (v.compare(QLatin1String("GETDATE()"), Qt::CaseInsensitive) == 0 ||
        v.compare(QLatin1String("(GETDATE())"), Qt::CaseInsensitive) == 0)
        return engine == EngineKind::PostgreSQL ? QStringLiteral("LOCALTIMESTAMP(0)")
                                                : QStringLiteral("(datetime('now','localtime'))");
    return v;
}

} // namespace

// Cuts a script into statements at the semicolons outside strings and removes its line comments.
// Empty statements are skipped, and a last statement without a semicolon is still returned. The
// open-string state carries over from line to line, so a string may span several.
QStringList splitScript(const QString &script)
{
    QStringList out;
    QString cur;
    bool quote = false;
    const QStringList lines = script.split(u'\n');
    for (const QString &line : lines) {
        QString l = line;
        if (!quote) {
            // The dashes start a comment only if an even number of apostrophes precedes them on
            // the line. In VALUES ('a--b') one apostrophe comes before them, so the line stays
            // whole. Cutting the comment first also keeps a semicolon inside it from ending the
            // statement.
            const qsizetype dash = l.indexOf(QStringLiteral("--"));
            if (dash >= 0 && l.left(dash).count(u'\'') % 2 == 0)
                l = l.left(dash);
        }
        for (QChar c : l) {
            if (c == u'\'')
                quote = !quote;
            if (c == u';' && !quote) {
                if (!cur.trimmed().isEmpty())
                    out << cur.trimmed();
                cur.clear();
                continue;
            }
            cur += c;
        }
        // The line break removed by the split is put back: it separates the words of adjoining
        // lines and belongs to the value when a string runs over them.
        cur += u'\n';
    }
    if (!cur.trimmed().isEmpty())
        out << cur.trimmed();
    return out;
}

namespace
{

// The items of a list written by the translator, split at its top-level commas.
QStringList topLevelItems(const QString &list)
{
    QStringList items;
    QString cur;
    int depth = 0;
    bool quoted = false;
    for (const QChar c : list) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && c == u'(')
            ++depth;
        else if (!quoted && c == u')')
            --depth;
        // Tested after the depth has been updated, so the comma that follows a closing parenthesis
        // already counts as top level.
        if (!quoted && depth == 0 && c == u',') {
            items << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += c;
    }
    // Unlike splitTopLevel, this adds the last item even when it is empty, so the result has at
    // least one item.
    items << cur.trimmed();
    return items;
}

// An index on expressions (a stored date text read as a date, its month): each key is
// written as the translator writes the same expression where a statement sorts by it, so
// that the engine reads the index for that sort and for a filter on its first keys.
QString expressionIndex(const QString &name, const QString &table, const QString &keys, EngineKind engine,
                        const QString &catalogue, const ColumnKinds &kinds)
{
    // The keys are translated as the sort of a throwaway SELECT that is never run; only the text
    // after its ORDER BY is used. This ties the index to the translator: if the way it writes a
    // sort key changes, indexes already created hold the former expression and no longer match.
    const Translation t = translateSql(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" ORDER BY ") + keys,
                                       engine, catalogue, kinds);
    const qsizetype at = t.sql.indexOf(QLatin1String(" ORDER BY "));
    if (at < 0)
        badDefinition(QStringLiteral("an index key the statements cannot sort by"), keys);
    // The 10 is the length of " ORDER BY " with both its blanks. The rest is split at top-level
    // commas only, since a translated key may itself be a function call with several arguments.
    QStringList items = topLevelItems(t.sql.mid(at + 10));
    for (QString &item : items) {
        // the server sorts NULLs first in ascending order, as the index must hold them
        const QLatin1String nulls(" NULLS FIRST");
        // An index expression needs its own parentheses, while the order of NULLs has to stand
        // outside them: "f(x) NULLS FIRST" becomes "(f(x)) NULLS FIRST".
        const bool first = item.endsWith(nulls);
        if (first)
            item.chop(nulls.size());
        item = u'(' + item + u')' + (first ? QString(nulls) : QString());
    }
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(name, table, items.join(QStringLiteral(", ")));
}

} // namespace

namespace
{

// A column that is neither an identity nor a row version, in the engine's terms: its type,
// the text collation of a text (which compares as on the original server, case and trailing
// blanks aside, in its indexes too) and, on the embedded engine, which keeps any length, the
// check that refuses a text longer than its declaration. `engineRest`: what follows the type,
// defaults already in the engine's terms.
QString plainColumn(const QString &col, const QString &type, const QString &engineRest, EngineKind engine,
                    const QString &definition)
{
    const bool pg = engine == EngineKind::PostgreSQL;
    const QString engineColumnType = engineType(type, engine, definition);
    const bool text =
        engineColumnType.startsWith(QLatin1String("NVARCHAR")) || engineColumnType == QLatin1String("NTEXT") ||
        engineColumnType.startsWith(QLatin1String("varchar")) || engineColumnType == QLatin1String("text");
    const QString collation = !text ? QString()
                              : pg  ? QStringLiteral(" COLLATE public.%1").arg(QLatin1String(textCollation))
                                    : QStringLiteral(" COLLATE %1").arg(QLatin1String(textCollation));
    // The collation goes directly after the type and before defaults and NOT NULL. The final trim
    // removes the blank left when nothing follows.
    QString colDef = QStringLiteral("%1 %2%3 %4").arg(col, engineColumnType, collation, engineRest.trimmed()).trimmed();
    // SQLite does not enforce the length in a declared type, so NVARCHAR(50) also gets CHECK
    // (length(column) <= 50). An unlimited NTEXT does not match and gets no check; on the server
    // varchar(50) refuses longer texts by itself.
    static const QRegularExpression sized(QStringLiteral(R"(^NVARCHAR\((\d+)\)$)"));
    const auto sm = sized.match(engineColumnType);
    if (!pg && sm.hasMatch())
        colDef +=
            QStringLiteral(" CONSTRAINT %1 CHECK (length(%2) <= %3)").arg(lengthCheckName(col), col, sm.captured(1));
    return colDef;
}

} // namespace

// Carries out ALTER TABLE … ADD of one or more columns itself. An empty optional means the
// statement is of another kind, ADD CONSTRAINT included, and nothing was run; an engaged one,
// though its result is empty, means the columns were added. A form it recognises but does not
// support throws.
std::optional<QueryResult> addColumns(Session &session, const QString &sql)
{
    static const QRegularExpression alter(
        QStringLiteral(R"(^\s*ALTER\s+TABLE\s+(\[[^\]]+\]|[\w.]+)\s+ADD\s+(.*?)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto m = alter.match(sql);
    if (!m.hasMatch() || m.captured(2).startsWith(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive))
        return std::nullopt;
    const bool pg = session.engine() == EngineKind::PostgreSQL;
    QString table = m.captured(1);
    if (table.startsWith(u'['))
        table = table.mid(1, table.size() - 2);
    // Each call throws, so the code after a refusal can count on the condition it checked. The
    // message carries the whole statement, not only the refused piece.
    const auto refuse = [&](const QString &construct) {
        throw DbException(adErrStatement,
                          QStringLiteral("Construct not supported by the data layer: %1\n[%2]").arg(construct, sql),
                          QStringLiteral("Zavro Data Layer"), QStringLiteral("42000"));
    };
    if (table.contains(u'.'))
        refuse(QStringLiteral("ALTER TABLE … ADD on a table of another catalogue"));
    // Splits a column into name, type with optional size, and the rest: "[Nota] NVARCHAR(50) NOT
    // NULL" gives [Nota], NVARCHAR(50) and NOT NULL. The word COLUMN before the name is optional.
    static const QRegularExpression column(
        QStringLiteral(R"(^(?:COLUMN\s+)?(\[[^\]]+\]|\w+)\s+(\w+(?:\s*\([^)]*\))?)\s*(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression kept(QStringLiteral(R"(\b(IDENTITY|PRIMARY|UNIQUE|REFERENCES|CHECK)\b)"),
                                         QRegularExpression::CaseInsensitiveOption);
    // Captures the default's value alone, in one of three forms: in parentheses, a quoted string,
    // or a bare word up to a blank or comma. The optional second closing parenthesis takes in one
    // nested level, so (GETDATE()) and ((0)) are captured whole.
    static const QRegularExpression deflt(QStringLiteral(R"(\bDEFAULT\s+(\([^)]*\)\)?|'(?:[^']|'')*'|[^\s,]+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList added, names;
    for (const QString &part : splitTopLevel(m.captured(2))) {
        const auto cm = column.match(part.trimmed());
        if (!cm.hasMatch())
            refuse(QStringLiteral("column definition ") + part.trimmed());
        QString col = cm.captured(1);
        if (col.startsWith(u'['))
            col = col.mid(1, col.size() - 2);
        const QString type = cm.captured(2);
        QString rest = cm.captured(3);
        // A row version column works together with triggers, which translateDefinition writes only
        // when it creates a table.
        if (type.compare(QLatin1String("ROWVERSION"), Qt::CaseInsensitive) == 0 ||
            type.compare(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) == 0)
            refuse(QStringLiteral("ALTER TABLE … ADD of a row version column"));
        // These properties are more than a plain column can carry here; SQLite, for one, cannot
        // add a PRIMARY KEY or UNIQUE column to an existing table.
        if (const auto km = kept.match(rest); km.hasMatch())
            refuse(QStringLiteral("ALTER TABLE … ADD with ") + km.captured(1).toUpper());
        // Only the captured value is replaced, so the word DEFAULT and what surrounds it stay: on
        // the server NOT NULL DEFAULT GETDATE() becomes NOT NULL DEFAULT LOCALTIMESTAMP(0).
        if (const auto dm = deflt.match(rest); dm.hasMatch())
            rest.replace(dm.capturedStart(1), dm.capturedLength(1), engineDefault(dm.captured(1), session.engine()));
        added << plainColumn(col, type, rest, session.engine(), sql);
        names << col;
    }
    // A statement that ends right after ADD still matches the pattern with an empty list; it is
    // refused rather than reported as done.
    if (added.isEmpty())
        refuse(QStringLiteral("ALTER TABLE … ADD without a column"));
    // the embedded engine adds one column a statement
    if (pg)
        session.executeNative(
            QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table, added.join(QStringLiteral(", ADD COLUMN "))));
    else
        for (const QString &def : std::as_const(added))
            session.executeNative(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2").arg(table, def));
    // The server folds unquoted names to lower case, so the declared spelling is stored under the
    // folded one. The table is common to all catalogues and the first spelling stored wins.
    if (pg)
        for (const QString &col : std::as_const(names))
            session.executeNative(QStringLiteral("INSERT INTO public.zcolumns (lname, name) VALUES ($1, $2) ON "
                                                 "CONFLICT (lname) DO NOTHING"),
                                  {col.toLower(), col});
    forgetTableInfo();
    return QueryResult{};
}

// Returns the engine's statements in the order they must run: a single one for an index, or the
// CREATE TABLE followed by its row version triggers. Nothing is executed here, and text that is
// neither form ends in badDefinition.
QStringList translateDefinition(const QString &definition, EngineKind engine, const QString &catalogue,
                                const ColumnKinds &kinds)
{
    const bool pg = engine == EngineKind::PostgreSQL;
    // Matches an index on bare columns only, since its key list may hold no parentheses. The
    // condition is limited to a column compared with a whole number, such as WHERE Stato > 0.
    static const QRegularExpression index(
        QStringLiteral(
            R"(^CREATE\s+(UNIQUE\s+)?INDEX\s+(\w+)\s+ON\s+(\w+)\s*\(([^()]*)\)\s*(?:WHERE\s+(\w+\s*(?:>|<|>=|<=|=|<>)\s*-?\d+))?\s*$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto im = index.match(definition.trimmed());
    if (im.hasMatch()) {
        // a partial index keeps its condition (a column compared with a number), which both
        // engines read alike
        const QString where = im.captured(5).isEmpty() ? QString() : QStringLiteral(" WHERE ") + im.captured(5);
        // The captured UNIQUE keeps the blank after it, so it can stand directly before INDEX;
        // when it is absent the capture is empty and the text closes up. IF NOT EXISTS lets the
        // same definition be run again.
        return {QStringLiteral("CREATE %1INDEX IF NOT EXISTS %2 ON %3 (%4)%5")
                    .arg(im.captured(1).toUpper(), im.captured(2), im.captured(3), im.captured(4).trimmed(), where)};
    }
    // Has to be tried after the plain form, because it would match most plain indexes too and send
    // them through the translator. It has no place for UNIQUE, so a unique index on expressions is
    // refused as not understood.
    static const QRegularExpression keyed(QStringLiteral(R"(^CREATE\s+INDEX\s+(\w+)\s+ON\s+(\w+)\s*\((.*)\)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    if (const auto km = keyed.match(definition.trimmed()); km.hasMatch())
        return {expressionIndex(km.captured(1), km.captured(2), km.captured(3), engine, catalogue, kinds)};

    static const QRegularExpression table(QStringLiteral(R"(^CREATE\s+TABLE\s+(\w+)\s*\((.*)\)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const auto tm = table.match(definition.trimmed());
    if (!tm.hasMatch())
        badDefinition(QStringLiteral("not a CREATE TABLE or CREATE INDEX"), definition);
    const QString name = tm.captured(1);
    QStringList columns;
    QStringList after;
    QString rowVersion;
    static const QRegularExpression column(QStringLiteral(R"(^(\w+)\s+(\w+(?:\s*\([^)]*\))?)\s*(.*)$)"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression identity(QStringLiteral(R"(\bIDENTITY\s*(\(\s*\d+\s*,\s*\d+\s*\))?)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression deflt(QStringLiteral(R"(\bDEFAULT\s+(\([^)]*\)\)?|'(?:[^']|'')*'|[^\s,]+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const QString &part : splitTopLevel(tm.captured(2))) {
        // Table constraints are copied as they stand. They must be caught before the column
        // pattern, which would read PRIMARY KEY (A, B) as a column named PRIMARY of type KEY.
        if (part.startsWith(QLatin1String("PRIMARY KEY"), Qt::CaseInsensitive) ||
            part.startsWith(QLatin1String("UNIQUE"), Qt::CaseInsensitive) ||
            part.startsWith(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive)) {
            columns << part;
            continue;
        }
        const auto cm = column.match(part);
        if (!cm.hasMatch())
            badDefinition(QStringLiteral("column ") + part, definition);
        const QString col = cm.captured(1);
        QString type = cm.captured(2);
        QString rest = cm.captured(3);
        // Whatever follows the type of a row version column is dropped, because the column is
        // written here with its own NOT NULL and default.
        if (type.compare(QLatin1String("ROWVERSION"), Qt::CaseInsensitive) == 0 ||
            type.compare(QLatin1String("TIMESTAMP"), Qt::CaseInsensitive) == 0) {
            rowVersion = col;
            // On the server the default draws the number for an inserted row from a shared
            // sequence. On SQLite the 0 is a starting value that the insert trigger replaces at
            // once.
            columns << (pg ? QStringLiteral("%1 bigint NOT NULL DEFAULT nextval('public.zrowversion')").arg(col)
                           : QStringLiteral("%1 ROWVERSION NOT NULL DEFAULT 0").arg(col));
            continue;
        }
        const bool isIdentity = identity.match(rest).hasMatch();
        // The seed and step go with the word, so IDENTITY(1,1) and IDENTITY(1000,1) both become
        // the engine's ordinary numbering.
        rest.remove(identity);
        QString engineRest = rest;
        const auto dm = deflt.match(rest);
        if (dm.hasMatch())
            engineRest.replace(dm.capturedStart(1), dm.capturedLength(1), engineDefault(dm.captured(1), engine));
        // The identity text already says PRIMARY KEY, so the same words and NOT NULL are taken out
        // of the rest to avoid stating them twice. The definition must not also list the key as a
        // separate PRIMARY KEY item, since a table can have only one.
        if (isIdentity) {
            engineRest.remove(
                QRegularExpression(QStringLiteral(R"(\bPRIMARY\s+KEY\b)"), QRegularExpression::CaseInsensitiveOption));
            engineRest.remove(
                QRegularExpression(QStringLiteral(R"(\bNOT\s+NULL\b)"), QRegularExpression::CaseInsensitiveOption));
            // The declared type is ignored: SQLite allows AUTOINCREMENT only on a column declared
            // exactly INTEGER PRIMARY KEY. BY DEFAULT lets an INSERT on the server supply its own
            // number, as SQLite does.
            columns << (pg ? QStringLiteral("%1 integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY %2")
                           : QStringLiteral("%1 INTEGER PRIMARY KEY AUTOINCREMENT %2"))
                           .arg(col, engineRest.trimmed())
                           .trimmed();
        } else {
            columns << plainColumn(col, type, engineRest, engine, definition);
        }
    }
    // On the server a vacuum never truncates a table's empty tail pages: the truncation takes
    // the table's exclusive lock, and with the program's lock wait of 1 ms any statement on the
    // table meeting it (a plain read too) would be refused as if a row were held.
    QStringList out{QStringLiteral("CREATE TABLE %1 (%2)%3")
                        .arg(name, columns.join(QStringLiteral(", ")),
                             pg ? QStringLiteral(" WITH (vacuum_truncate = false)") : QString())};
    if (!rowVersion.isEmpty()) {
        // Inserts on the server are numbered by the column's default, so only updates need a
        // trigger there; SQLite needs one for each.
        if (pg) {
            out << QStringLiteral("CREATE TRIGGER %1_zrv BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION "
                                  "public.zrowversion_touch()")
                       .arg(name);
        } else {
            // With the counter at 41, an insert raises it to 42 and writes 42 over the row's 0.
            // That inner update changes the version, so the WHEN condition keeps the second
            // trigger quiet. A later update leaves 42 equal to 42, the trigger fires and the row
            // gets 43. Without the condition, the insert's own update would number the row twice.
            out << QStringLiteral("CREATE TRIGGER %1_zrvi AFTER INSERT ON %1 BEGIN UPDATE zrowversion SET v = v + 1; "
                                  "UPDATE %1 SET %2 = (SELECT v FROM zrowversion) WHERE rowid = NEW.rowid; END")
                       .arg(name, rowVersion)
                << QStringLiteral(
                       "CREATE TRIGGER %1_zrvu AFTER UPDATE ON %1 WHEN NEW.%2 = OLD.%2 BEGIN UPDATE zrowversion "
                       "SET v = v + 1; UPDATE %1 SET %2 = (SELECT v FROM zrowversion) WHERE rowid = "
                       "NEW.rowid; END")
                       .arg(name, rowVersion);
        }
    }
    (void)catalogue;
    return out;
}

namespace
{

// The folded index's name beside `index`'s, within the server's 63 characters.
QString foldedIndexName(const QString &index)
{
    // 57 characters plus the 6 of the suffix make 63. Long index names have to differ within their
    // first 57 characters, or IF NOT EXISTS would take the second folded index for the first and
    // skip it.
    return index.left(57) + QStringLiteral("_zfold");
}

// On PostgreSQL the search by the beginning of a text (LIKE) compares the text folded to one
// case in the binary order ("C"), which the column's own index (in the case-insensitive
// collation, which serves =, <, ORDER BY) cannot serve: an index whose first column is a text
// column gets a second index on that folded text, so a prefix is a range of it.
void addFoldedIndex(Session &session, const QString &engineIndex)
{
    // Reads the statement as translateDefinition writes it, with IF NOT EXISTS, and keeps the
    // first column and any condition. An expression index has a parenthesis where the column is
    // expected, so it does not match and gets no folded companion.
    static const QRegularExpression index(
        QStringLiteral(
            R"(^CREATE\s+(?:UNIQUE\s+)?INDEX\s+IF\s+NOT\s+EXISTS\s+(\w+)\s+ON\s+(\w+)\s*\(\s*(\w+)[^()]*\)(.*)$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto im = index.match(engineIndex);
    if (!im.hasMatch())
        return;
    const QString table = im.captured(2), column = im.captured(3);
    // The collation decides whether the column is a text: plainColumn gives it to text columns and
    // to no others. Names are compared in lower case, as the server stores them.
    const QueryResult text = session.executeNative(
        QStringLiteral("SELECT 1 FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON "
                       "n.oid = c.relnamespace JOIN pg_collation k ON k.oid = a.attcollation WHERE n.nspname = $1 "
                       "AND c.relname = $2 AND a.attname = $3 AND k.collname = $4"),
        {session.catalogue().toLower(), table.toLower(), column.toLower(), QString::fromLatin1(textCollation)});
    if (text.rowCount == 0)
        return;
    // The folded index is not unique even when the first one is: with a unique index on (Nome,
    // Codice) the same Nome may occur many times. The condition of a partial index is carried
    // over.
    session.executeNative(
        QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 ((lower(CAST(%3 AS text) COLLATE public.%4) COLLATE "
                       "\"C\"))%5")
            .arg(foldedIndexName(im.captured(1)), table, column, QLatin1String(textCollation), im.captured(4)));
}

// While it lives, the catalogue's own statements on the server (tables, indexes, planner
// statistics) wait for a table lock the server's maintenance holds for a moment: an autovacuum
// working on a table just loaded gives way to a waiting request within a second, where the
// program's lock time-out, meant for a workstation's record requests, would refuse at once.
class CatalogueStatementWait
{
public:
    explicit CatalogueStatementWait(Session &session)
        : session_(session), server_(session.engine() == EngineKind::PostgreSQL)
    {
        if (server_)
            session_.executeNative(QStringLiteral("SET lock_timeout = '60s'"));
    }
    ~CatalogueStatementWait()
    {
        if (!server_)
            return;
        // A destructor must not let an exception out: during the unwinding of another error, which
        // is when a session is likely to refuse this statement, it would end the program.
        try {
            session_.executeNative(QStringLiteral("SET lock_timeout = 1")); // the program's own
        } catch (const DbException &) {
            // a session that failed is given the program's time-out again when it is next handed out
        }
    }
    // A copy would restore the short time-out when it was destroyed, while the original still
    // counted on the long one.
    CatalogueStatementWait(const CatalogueStatementWait &) = delete;
    CatalogueStatementWait &operator=(const CatalogueStatementWait &) = delete;

private:
    Session &session_;
    bool server_;
};

} // namespace

// Does nothing on SQLite. On the server ANALYZE without a table name covers the whole database,
// not just the session's catalogue, so it belongs after large loads rather than between single
// statements.
void refreshPlannerStatistics(Session &session)
{
    if (session.engine() != EngineKind::PostgreSQL)
        return;
    CatalogueStatementWait wait(session);
    session.executeNative(QStringLiteral("ANALYZE"));
}

void dropTable(Session &session, const QString &table)
{
    if (!validName(table))
        throw DbException(adErrStatement, QStringLiteral("Invalid table name: %1").arg(table), adminSource);
    {
        // The inner block ends the long wait as soon as the drop is done. A table that does not
        // exist is no error.
        CatalogueStatementWait wait(session);
        session.executeNative(QStringLiteral("DROP TABLE IF EXISTS ") + session.quoteIdentifier(table));
    }
    forgetTableInfo();
}

// Returns false only when a table of that name already exists, and then changes nothing; its
// columns are not compared with the definition. For an index the answer is true even when IF NOT
// EXISTS found it in place.
bool createFromDefinition(Session &session, const QString &definition)
{
    const bool pg = session.engine() == EngineKind::PostgreSQL;
    const QStringList statements =
        translateDefinition(definition, session.engine(), session.catalogue(), session.columnKinds());
    static const QRegularExpression tableName(QStringLiteral(R"(^CREATE\s+TABLE\s+(\w+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    // Looks at the translated text, whose first statement is the CREATE TABLE; no match means the
    // definition was an index.
    const auto m = tableName.match(statements.first());
    if (m.hasMatch()) {
        const QString name = m.captured(1);
        // The translated CREATE TABLE has no IF NOT EXISTS, so this query is what makes a second
        // call harmless. Both forms ignore case, the server's by asking for the folded name and
        // SQLite's through NOCASE.
        const QueryResult exists =
            pg ? session.executeNative(QStringLiteral("SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                                      "c.relnamespace WHERE n.nspname = $1 AND c.relname = $2"),
                                       {session.catalogue().toLower(), name.toLower()})
               : session.executeNative(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                                                      "COLLATE NOCASE"),
                                       {name});
        if (exists.rowCount > 0)
            return false;
    }
    CatalogueStatementWait wait(session);
    for (const QString &s : statements)
        session.executeNative(s);
    // Runs after the index itself has been created; it looks the column up in the server's own
    // tables, so the table must already exist as well.
    if (pg && !m.hasMatch())
        addFoldedIndex(session, statements.first());
    if (m.hasMatch()) {
        if (pg) {
            // the declared case of the table and of every column, for reading names back as written
            session.executeNative(QStringLiteral("INSERT INTO public.zcolumns (lname, name) VALUES ($1, $2) ON "
                                                 "CONFLICT (lname) DO NOTHING"),
                                  {m.captured(1).toLower(), m.captured(1)});
            static const QRegularExpression col(QStringLiteral(R"((?:\(|,\s*)(\w+)\s+)"));
            // Picks each word that follows an opening parenthesis or a comma and has a blank after
            // it. The 50 in varchar(50) is followed by a parenthesis and is passed over; so are
            // the columns inside PRIMARY KEY (A, B).
            auto it = col.globalMatch(statements.first().mid(statements.first().indexOf(u'(')));
            while (it.hasNext()) {
                const QString c = it.next().captured(1);
                if (c.toUpper() == QLatin1String("PRIMARY") || c.toUpper() == QLatin1String("UNIQUE") ||
                    c.toUpper() == QLatin1String("CONSTRAINT"))
                    continue;
                session.executeNative(QStringLiteral("INSERT INTO public.zcolumns (lname, name) VALUES ($1, $2) ON "
                                                     "CONFLICT (lname) DO NOTHING"),
                                      {c.toLower(), c});
            }
        }
        forgetTableInfo();
    }
    return true;
}

// On SQLite the file's presence is enough and its content is not read. On the server the test is
// whether a session can be opened, so false covers every reason for a DbException, not only a
// missing schema.
bool catalogueExists(const SessionTarget &target)
{
    if (target.engine == EngineKind::SQLite)
        return QFileInfo(hostPath(target.storedFile)).isFile();
    try {
        SessionTarget t = target;
        PgSession s(t);
        return true;
    } catch (const DbException &) {
        return false;
    }
}

// May be called for a catalogue that is already there: an existing SQLite file is left untouched,
// and the server statements create what is lacking or replace functions with the same text.
void createCatalogue(const SessionTarget &target)
{
    if (target.engine == EngineKind::SQLite) {
        const QString file = hostPath(target.storedFile);
        if (!QFileInfo(file).isFile()) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            sqlite3 *db = nullptr;
            const int rc =
                sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
            // SQLite normally hands back a handle even when opening fails, so the message is
            // copied out of it before the handle is closed.
            if (rc != SQLITE_OK) {
                const QString msg = QString::fromUtf8(sqlite3_errmsg(db));
                sqlite3_close(db);
                throw DbException(adErrGeneralFailure, msg, adminSource, QStringLiteral("08001"));
            }
            // The journal mode is stored in the file and holds for later connections. The guarded
            // INSERT keeps zrowversion at a single row, the counter that the row version triggers
            // raise and read.
            sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL;"
                         "CREATE TABLE IF NOT EXISTS zrowversion (v BIGINT NOT NULL);"
                         "INSERT INTO zrowversion SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM zrowversion);",
                         nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        return;
    }
    // The schema is created in lower case, and the other functions here look it up and drop it in
    // lower case too.
    const QString schema = target.catalogue.toLower();
    if (!validName(schema))
        throw DbException(adErrStatement, QStringLiteral("Invalid catalogue name: %1").arg(target.catalogue),
                          adminSource);
    // Only the schema belongs to this catalogue; the rest lives in public and serves all of them.
    // The trigger function assigns ssma_timestamp by name, so the row version column of a server
    // table must be called that. In the collation, level 2 ignores case but still tells accents
    // apart, and deterministic = false lets texts differing only in case compare as equal.
    pgAdmin(target.dataSource,
            {QStringLiteral("CREATE SCHEMA IF NOT EXISTS \"%1\"").arg(schema),
             QStringLiteral("CREATE TABLE IF NOT EXISTS public.zcolumns (lname text PRIMARY KEY, name text NOT NULL)"),
             QStringLiteral("CREATE SEQUENCE IF NOT EXISTS public.zrowversion"),
             QStringLiteral("CREATE OR REPLACE FUNCTION public.zrowversion_touch() RETURNS trigger LANGUAGE plpgsql AS "
                            "$f$ BEGIN NEW.ssma_timestamp := nextval('public.zrowversion'); RETURN NEW; END $f$"),
             QStringLiteral("CREATE COLLATION IF NOT EXISTS public.%1 (provider = icu, locale = 'und-u-ks-level2', "
                            "deterministic = false)")
                 .arg(QLatin1String(textCollation)),
             postgresDateTextFunction(), postgresDialectFunctions()});
}

void dropCatalogue(const SessionTarget &target)
{
    // Pooled sessions go first, as an idle one could still hold the file open or keep locks in the
    // schema.
    clearSessionPool();
    if (target.engine == EngineKind::SQLite) {
        const QString file = hostPath(target.storedFile);
        QFile::remove(file);
        // The write-ahead log and its shared-memory file belong to the deleted database; left
        // behind, they could be taken for those of a new file of the same name.
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
        return;
    }
    const QString schema = target.catalogue.toLower();
    if (!validName(schema))
        throw DbException(adErrStatement, QStringLiteral("Invalid catalogue name: %1").arg(target.catalogue),
                          adminSource);
    // CASCADE removes the tables with the schema. The objects in public stay, since other
    // catalogues use them.
    pgAdmin(target.dataSource, {QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema)});
    forgetTableInfo();
}

// The data source must lead to a database that already exists, such as the server's maintenance
// one. CREATE DATABASE has no IF NOT EXISTS, so the server refuses a name already taken.
void createPostgresDatabase(const QString &adminDataSource, const QString &name)
{
    if (!validName(name))
        throw DbException(adErrStatement, QStringLiteral("Invalid database name: %1").arg(name), adminSource);
    pgAdmin(adminDataSource, {QStringLiteral("CREATE DATABASE \"%1\"").arg(name.toLower())});
}

// The new database starts as a copy of the template, schemas and public objects included. The
// server refuses the copy while another session is connected to the template.
void createPostgresDatabaseFrom(const QString &adminDataSource, const QString &name, const QString &templateName)
{
    if (!validName(name) || !validName(templateName))
        throw DbException(adErrStatement, QStringLiteral("Invalid database name: %1").arg(name), adminSource);
    pgAdmin(adminDataSource,
            {QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(name.toLower(), templateName.toLower())});
}

// FORCE ends the sessions other programs still have on the database. The administrative connection
// itself must be on a different one, as the server cannot drop the database in use.
void dropPostgresDatabase(const QString &adminDataSource, const QString &name)
{
    if (!validName(name))
        throw DbException(adErrStatement, QStringLiteral("Invalid database name: %1").arg(name), adminSource);
    clearSessionPool();
    pgAdmin(adminDataSource, {QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name.toLower())});
}

// Lists the catalogues found, in upper case, with the shared ones first and then those of the
// companies. On SQLite the target only serves to locate the folders, on the server to connect.
QStringList installedCatalogues(const SessionTarget &anyCatalogue)
{
    QStringList shared, company;
    if (anyCatalogue.engine == EngineKind::SQLite) {
        // the shared catalogues' folder and the companies' folders beside it
        const QString altro =
            QFileInfo(hostPath(catalogueFile(QStringLiteral("DITTE"), anyCatalogue.storedFile))).path();
        const QDir companies(QFileInfo(altro).path() + QStringLiteral("/DITTE"));
        for (const QString &f : QDir(altro).entryList({QStringLiteral("*.mdf")}, QDir::Files)) {
            const QString name = f.left(f.size() - 4).toUpper();
            if (sharedCatalogueNames().contains(name))
                shared << name;
        }
        static const QRegularExpression companyFolder(QStringLiteral("^DITTA(\\d{3})$"),
                                                      QRegularExpression::CaseInsensitiveOption);
        for (const QString &d : companies.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const auto m = companyFolder.match(d);
            if (!m.hasMatch())
                continue;
            // Company 001 has no suffix: a catalogue file in DITTA001 is listed by its bare name,
            // while the same file in DITTA002 gets 002 appended. Folders without exactly three
            // digits are skipped.
            const QString code = m.captured(1) == QLatin1String("001") ? QString() : m.captured(1);
            for (const QString &f : QDir(companies.filePath(d)).entryList({QStringLiteral("*.mdf")}, QDir::Files)) {
                const QString base = f.left(f.size() - 4).toUpper();
                if (companyCatalogueNames().contains(base))
                    company << base + code;
            }
        }
    } else {
        PgAdminConnection server(anyCatalogue.dataSource, anyCatalogue.login);
        // Schema names are stored in lower case and compared here in upper case. The query also
        // returns the server's own schemas; a name matching neither test is left out.
        for (const QVariantList &row : server.query(QStringLiteral("SELECT nspname FROM pg_namespace"))) {
            const QString name = row.value(0).toString().toUpper();
            if (sharedCatalogueNames().contains(name))
                shared << name;
            else if (isProgramCatalogue(name))
                company << name;
        }
    }
    // Sorted separately, so the shared catalogues stay ahead whatever the names of the companies'
    // ones.
    shared.sort();
    company.sort();
    return shared + company;
}

// Decided by the engine alone; neither the server nor the disk is consulted.
bool catalogueCreatable(const SessionTarget &target)
{
    return target.engine != EngineKind::SQLite;
}

} // namespace db
