/*
 * Brings a catalogue to the shape its current definitions give. upgradeCatalogue builds a fresh
 * catalogue from the definitions in a scratch place, reads its shape into a Plan and compares the
 * live one with it. When they match, at most the version number is written; otherwise, once no
 * other process is connected, the plan goes to the upgrade of the engine in use. The functions in
 * the upgrade namespace work from live and fresh shapes: they build the SQL that converts old
 * values, refuse a loss of columns, check the result and word each change for the list returned to
 * the caller.
 */
#include "platform/db/CatalogueUpgrade.h"

#include "platform/db/CatalogueAdmin.h"
#include "platform/db/CatalogueConnections.h"
#include "platform/db/CatalogueUpgradeSteps.h"
#include "platform/db/CatalogueVersion.h"
#include "platform/db/DbError.h"
#include "platform/db/HostPaths.h"
#include "platform/db/SqliteFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>

namespace db
{

namespace upgrade
{

namespace
{

const QString upgradeSource = QStringLiteral("Zavro Data Layer");

// Decides which conversion and which test a value needs; a type that falls under Other gets no
// test as a target.
enum class ValueClass { Integer, Number, Text, Other };

struct ValueType {
    ValueClass kind = ValueClass::Other;
    int length = 0; // a text's declared length; 0 when it has none
};

// Sorts a declared type, case aside: "NVARCHAR(20)" is Text of length 20, "ntext" Text without a
// length, "numeric(19,4)" a Number. What matches nothing is Other.
ValueType valueType(const QString &declared)
{
    const QString t = declared.trimmed().toLower();
    static const QRegularExpression sized(QStringLiteral(R"(^(nvarchar|varchar|character varying)\s*\((\d+)\)$)"));
    if (const auto m = sized.match(t); m.hasMatch())
        return {ValueClass::Text, m.captured(2).toInt()};
    if (t == QLatin1String("ntext") || t == QLatin1String("text"))
        return {ValueClass::Text, 0};
    if (t == QLatin1String("int") || t == QLatin1String("integer") || t == QLatin1String("smallint") ||
        t == QLatin1String("bigint"))
        return {ValueClass::Integer, 0};
    if (t == QLatin1String("float") || t == QLatin1String("real") || t == QLatin1String("money") ||
        t == QLatin1String("double precision") || t.startsWith(QLatin1String("numeric")))
        return {ValueClass::Number, 0};
    return {};
}

// A text that holds a whole number, or a number, after blanks and one sign.
QString notWholeNumber(EngineKind engine, const QString &v)
{
    // The "C" collation keeps the column's own collation out of the pattern match.
    if (engine == EngineKind::PostgreSQL)
        return QStringLiteral("CAST(%1 AS text) COLLATE \"C\" !~ '^\\s*[-+]?[0-9]+\\s*$'").arg(v);
    // '-12 ' is reduced to '12' and passes; '12.0' and 'n/a' hold something other than digits, and
    // a blank text leaves '', which is unfit too. The parentheses keep the OR whole when valueCopy
    // puts an AND before it.
    const QString digits = QStringLiteral("ltrim(trim(%1), '+-')").arg(v);
    return QStringLiteral("(%1 = '' OR %1 GLOB '*[^0-9]*')").arg(digits);
}

// A condition that is true for a text that is no plain decimal number. '5.' and '.5' pass;
// '1.2.3', a lone '.', a blank text and '1e5' do not. The embedded engine has no such pattern
// built in, so three GLOB tests stand in for it: a foreign character, two points, no digit at all.
QString notNumber(EngineKind engine, const QString &v)
{
    if (engine == EngineKind::PostgreSQL)
        return QStringLiteral("CAST(%1 AS text) COLLATE \"C\" !~ '^\\s*[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)\\s*$'").arg(v);
    const QString digits = QStringLiteral("ltrim(trim(%1), '+-')").arg(v);
    return QStringLiteral("(%1 GLOB '*[^0-9.]*' OR %1 GLOB '*.*.*' OR NOT %1 GLOB '*[0-9]*')").arg(digits);
}

// The server's length() takes no number, so the value is cast first; the embedded engine measures
// any value as text.
QString textOf(EngineKind engine, const QString &v)
{
    return engine == EngineKind::PostgreSQL ? QStringLiteral("CAST(%1 AS text)").arg(v) : v;
}

} // namespace

// Builds the SQL that turns an old column's value into one the new column can hold. `source` is
// the old column as SQL, already quoted, and goes into the text as it is. `expression` gives the
// new value; `unfit` is the condition for values that must be replaced, and stays empty when every
// value is taken over.
ValueCopy valueCopy(EngineKind engine, const ColumnShape &from, const ColumnShape &to, const QString &source)
{
    const bool pg = engine == EngineKind::PostgreSQL;
    const ValueType a = valueType(from.type), b = valueType(to.type);
    ValueCopy copy;
    QString converted = source;
    if (a.kind == ValueClass::Text && (b.kind == ValueClass::Integer || b.kind == ValueClass::Number)) {
        copy.unfit = b.kind == ValueClass::Integer ? notWholeNumber(engine, source) : notNumber(engine, source);
        converted =
            QStringLiteral("CAST(trim(%1) AS %2)")
                .arg(source, pg ? to.type
                                : (b.kind == ValueClass::Integer ? QStringLiteral("INTEGER") : QStringLiteral("REAL")));
    } else if (b.kind == ValueClass::Text && b.length > 0 &&
               (a.kind != ValueClass::Text || a.length == 0 || a.length > b.length)) {
        // Reached when the old values may be longer than the new limit: 20 to 10 is tested, 10 to
        // 20 is not. The test is needed on the server because an explicit cast to a shorter
        // varchar cuts the text without an error.
        copy.unfit = QStringLiteral("length(%1) > %2").arg(textOf(engine, source)).arg(b.length);
        converted = pg ? QStringLiteral("CAST(%1 AS %2)").arg(source, to.type) : source;
    } else if (pg && (from.type != to.type || from.collation != to.collation)) {
        converted = QStringLiteral("CAST(%1 AS %2)").arg(source, to.type);
    }
    const QString replacement = to.defaultValue.isEmpty() ? QStringLiteral("NULL") : to.defaultValue;
    // Uses the bare condition, before the Null test is joined to it below. For a text X going from
    // 20 to 10 characters with the default '', the embedded engine gets CASE WHEN X IS NOT NULL
    // AND length(X) > 10 THEN '' ELSE X END.
    copy.expression = copy.unfit.isEmpty() ? converted
                                           : QStringLiteral("CASE WHEN %1 IS NOT NULL AND %2 THEN %3 ELSE %4 END")
                                                 .arg(source, copy.unfit, replacement, converted);
    // Old Nulls would break the new NOT NULL, so they take the default. rowsCopy counts them under
    // the same three conditions; change both together.
    if (to.notNull && !to.defaultValue.isEmpty() && !from.notNull)
        copy.expression = QStringLiteral("COALESCE(%1, %2)").arg(copy.expression, to.defaultValue);
    if (!copy.unfit.isEmpty())
        copy.unfit = QStringLiteral("%1 IS NOT NULL AND %2").arg(source, copy.unfit);
    return copy;
}

// Words the loss for the list of changes, or gives an empty text when nothing is lost. It reads
// the old values, so it must run while the old column is still there. `table`, `column` and
// `unfit` are SQL. Up to ten distinct values are shown, the most frequent first, each with its
// count, as in 'n/a' (7).
QString unfitValues(const CatalogueQuery &query, const QString &table, const QString &column, const QString &unfit,
                    const ColumnShape &to)
{
    if (unfit.isEmpty())
        return {};
    const QList<QVariantList> total = query(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, unfit), {});
    const qlonglong count = total.value(0).value(0).toLongLong();
    if (count == 0)
        return {};
    QStringList samples;
    for (const QVariantList &v :
         query(QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %3 GROUP BY %1 ORDER BY 2 DESC, 1 LIMIT 10")
                   .arg(column, table, unfit),
               {}))
        samples << QStringLiteral("'%1' (%2)").arg(v.value(0).toString()).arg(v.value(1).toLongLong());
    return QStringLiteral("%1 values a %2 column cannot hold became %3: %4%5")
        .arg(count)
        .arg(to.type, to.defaultValue.isEmpty() ? QStringLiteral("Null") : to.defaultValue,
             samples.join(QStringLiteral(", ")), count > 10 && samples.size() == 10 ? QStringLiteral(" …") : QString());
}

// Stops at the first live column without a namesake in the fresh table. A renamed column counts as
// dropped, since columns are matched by name alone. The message says the catalogue was not
// upgraded, so this belongs before any lasting change.
void refuseDroppedColumns(const Plan &plan, const TableShape &live, const TableShape &fresh)
{
    for (const ColumnShape &c : live.columns)
        if (!fresh.column(c.name))
            throw DbException(adErrStatement,
                              QStringLiteral("%1: table %2 holds the column %3, which this version no longer "
                                             "declares; its values are kept: the catalogue was not upgraded.")
                                  .arg(plan.catalogue, live.name, c.name),
                              upgradeSource);
}

// Only adds lines to the plan; it drops nothing. Objects on tables the definitions do not know are
// not mentioned, nor are those still declared under the same name with another definition.
void tellDropped(Plan &plan, const CatalogueShape &live)
{
    for (const auto &[kind, objects, declared] :
         {std::tuple{QStringLiteral("index"), &live.indexes, &plan.fresh.indexes},
          std::tuple{QStringLiteral("trigger"), &live.triggers, &plan.fresh.triggers}})
        for (const ObjectShape &o : *objects) {
            const bool known = std::any_of(declared->begin(), declared->end(), [&](const ObjectShape &d) {
                return d.name.compare(o.name, Qt::CaseInsensitive) == 0;
            });
            if (!known && plan.fresh.table(o.table))
                plan.tell(QStringLiteral("%1 %2 of %3 dropped: no longer declared").arg(kind, o.name, o.table));
        }
}

// Gives the caller's step a way to run SQL and a way to report a change. Both refer to this call's
// arguments, so the step must not keep them. An empty step is passed over.
void runStepBeforeIndexes(Plan &plan, const CatalogueQuery &query)
{
    if (plan.beforeIndexes)
        plan.beforeIndexes([&](const QString &sql) { return query(sql, {}); },
                           [&](const QString &change) { plan.tell(change); });
}

// Must run where its exception still undoes the whole upgrade, because the message says nothing
// was changed. Tables the definitions do not know are no difference; at most five differences are
// quoted.
void verifyAgainstFresh(const Plan &plan, const CatalogueShape &upgraded)
{
    const QStringList left = shapeDifferences(upgraded, plan.fresh, false);
    if (!left.isEmpty())
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("%1: after the upgrade the catalogue still differs from a fresh one (%2); "
                                         "nothing was changed.")
                              .arg(plan.catalogue, left.mid(0, 5).join(QStringLiteral("; "))),
                          upgradeSource);
}

namespace
{

// "A, B, C" of the columns of `fresh` that `live` lacks, and of those it holds otherwise.
QString addedColumns(const TableShape &live, const TableShape &fresh)
{
    QStringList names;
    for (const ColumnShape &c : fresh.columns)
        if (!live.column(c.name))
            names << c.name;
    return names.join(QStringLiteral(", "));
}

QString changedColumns(const TableShape &live, const TableShape &fresh)
{
    QStringList names, collated;
    QString collation;
    for (const ColumnShape &c : fresh.columns) {
        const ColumnShape *l = live.column(c.name);
        if (!l || *l == c)
            continue;
        // The live column with the fresh collation put in: if that equals the fresh column, the
        // collation was all that differed.
        ColumnShape same = *l;
        same.collation = c.collation;
        if (same == c) {
            // the text comparison alone: named once for all such columns
            collated << c.name;
            collation = c.collation;
            continue;
        }
        // The name and the space after it are cut from both descriptions, giving "NAME
        // (NVARCHAR(20) → NVARCHAR(40))".
        names << QStringLiteral("%1 (%2 → %3)")
                     .arg(c.name, l->describe().mid(l->name.size() + 1), c.describe().mid(c.name.size() + 1));
    }
    QString text = names.join(QStringLiteral(", "));
    if (!collated.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral("; ")) +
                QStringLiteral("collation %1 for %2").arg(collation, collated.join(QStringLiteral(", ")));
    return text;
}

} // namespace

// Pairs each column both tables have with the expression that fills it: targets[i] takes
// sources[i], so the two lists must grow together. A column new in the fresh table is in neither
// and is left to its default. A live column the fresh table lacks is passed over without a word;
// refuseDroppedColumns is the check for that. The notes are counted on `table` as it stands at the
// call.
RowsCopy rowsCopy(EngineKind engine, const CatalogueQuery &query, const QString &table, const TableShape &live,
                  const TableShape &fresh, const std::function<QString(const QString &)> &quote)
{
    RowsCopy copy;
    for (const ColumnShape &c : fresh.columns) {
        const ColumnShape *from = live.column(c.name);
        if (!from)
            continue;
        const ValueCopy value = valueCopy(engine, *from, c, quote(from->name));
        if (const QString unfit = unfitValues(query, table, quote(from->name), value.unfit, c); !unfit.isEmpty())
            copy.notes << QStringLiteral("%1.%2: %3").arg(fresh.name, c.name, unfit);
        if (c.notNull && !from->notNull && !c.defaultValue.isEmpty()) {
            const qlonglong nulls =
                query(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 IS NULL").arg(table, quote(from->name)), {})
                    .value(0)
                    .value(0)
                    .toLongLong();
            if (nulls > 0)
                copy.notes << QStringLiteral("%1.%2: %3 Nulls became %4")
                                  .arg(fresh.name, c.name)
                                  .arg(nulls)
                                  .arg(c.defaultValue);
        }
        copy.targets << quote(c.name);
        copy.sources << value.expression;
    }
    return copy;
}

// Puts the table's own line first and the notes on its values after it.
void tellTableChange(Plan &plan, const QString &what, const TableShape &live, const TableShape &fresh,
                     const QStringList &notes)
{
    QString change = QStringLiteral("table %1 %2").arg(fresh.name, what);
    if (const QString added = addedColumns(live, fresh); !added.isEmpty())
        change += QStringLiteral("; columns added: ") + added;
    if (const QString changed = changedColumns(live, fresh); !changed.isEmpty())
        change += QStringLiteral("; columns changed: ") + changed;
    plan.tell(change);
    for (const QString &note : notes)
        plan.tell(note);
}

} // namespace upgrade

namespace
{

// Where the fresh catalogue is made: a file beside the catalogue's, or a schema beside its
// schema, named apart from every catalogue of the program.
SessionTarget scratchOf(const SessionTarget &live)
{
    SessionTarget scratch = live;
    scratch.catalogue = QStringLiteral("ZSHAPE_") + live.catalogue;
    if (live.engine == EngineKind::SQLite) {
        QString stored = live.storedFile;
        // Handles both kinds of separator. "data\SHOP.mdf" gives "data\ZSHAPE_SHOP.mdf"; without a
        // separator lastIndexOf gives -1, the cut is 0 and the new name stands alone.
        const qsizetype cut = std::max(stored.lastIndexOf(u'\\'), stored.lastIndexOf(u'/')) + 1;
        scratch.storedFile = stored.left(cut) + scratch.catalogue + QStringLiteral(".mdf");
    }
    return scratch;
}

void dropScratch(const SessionTarget &scratch)
{
    dropCatalogue(scratch);
    if (scratch.engine == EngineKind::SQLite)
        QFile::remove(hostPath(scratch.storedFile) + QStringLiteral(".locks"));
}

// Runs every definition on the scratch catalogue and reads back the shape the engine made of them,
// so both sides of the comparison are in the engine's words. The CREATE TABLE texts are also kept,
// under the table's name in lower case. The scratch is dropped on success and on failure alike.
upgrade::Plan planOf(Session &session, const QStringList &definitions, int version)
{
    upgrade::Plan plan;
    plan.catalogue = session.catalogue();
    plan.version = version;
    static const QRegularExpression table(QStringLiteral(R"(^\s*CREATE\s+TABLE\s+(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    for (const QString &d : definitions)
        if (const auto m = table.match(d); m.hasMatch())
            plan.tableDefinition.insert(m.captured(1).toLower(), d);
    const SessionTarget scratch = scratchOf(session.target());
    dropScratch(scratch); // left by an upgrade that did not end
    createCatalogue(scratch);
    try {
        // Declared inside the try block so that this hold on the session ends before dropScratch,
        // on the normal path and in the catch alike.
        const std::shared_ptr<Session> fresh = openSession(scratch);
        for (const QString &d : definitions)
            createFromDefinition(*fresh, d);
        plan.fresh = catalogueShape(*fresh);
    } catch (...) {
        dropScratch(scratch);
        throw;
    }
    dropScratch(scratch);
    forgetTableInfo();
    return plan;
}

// The embedded engine's file is read through a read-only opening of its own, not through the
// session. The schema is empty there because sqliteShape takes none.
CatalogueShape liveShape(Session &session)
{
    if (session.engine() != EngineKind::SQLite)
        return catalogueShape(session);
    SqliteFile file(hostPath(session.target().storedFile), session.catalogue(), SqliteFile::Mode::ReadOnly);
    return catalogueShape(EngineKind::SQLite, {},
                          [&](const QString &sql, const QVariantList &params) { return file.rows(sql, params); });
}

// Another connection of the program on a catalogue about to change: the upgrade waits for
// every workstation to close the program.
void refuseWhileInUse(const SessionTarget &target)
{
    QList<CatalogueConnection> others;
    // This process is left out: the session being upgraded is itself a connection.
    for (const CatalogueConnection &c : catalogueConnections(target))
        if (!c.thisProcess())
            others << c;
    if (!others.isEmpty())
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("%1 is in use by %2: close the program on every workstation, then upgrade "
                                         "again. Nothing was changed.")
                              .arg(target.catalogue, describeConnections(others)),
                          QStringLiteral("Zavro Data Layer"));
}

} // namespace

// Returns the changes made, one per line, empty when there was nothing to do. The version alone
// does not decide: a catalogue already at `version` whose shape differs is upgraded as well. A
// newer catalogue is refused before anything is built.
QStringList upgradeCatalogue(Session &session, const QStringList &definitions, int version,
                             const UpgradeStep &beforeIndexes)
{
    const int before = catalogueVersion(session);
    if (before > version)
        throw DbException(adErrGeneralFailure,
                          QStringLiteral("%1 is at version %2, newer than the version %3 these tables are: it was "
                                         "upgraded by a newer program, whose installer upgrades it. Nothing was "
                                         "changed.")
                              .arg(session.catalogue())
                              .arg(before)
                              .arg(version),
                          QStringLiteral("Zavro Data Layer"));
    upgrade::Plan plan = planOf(session, definitions, version);
    plan.beforeIndexes = beforeIndexes;
    // With equal shapes the number is all that can be behind, so `beforeIndexes` does not run and
    // other connections are no obstacle.
    if (shapeDifferences(liveShape(session), plan.fresh, false).isEmpty()) {
        if (before != version) {
            setCatalogueVersion(session, version);
            plan.tell(QStringLiteral("version %1 → %2").arg(before).arg(version));
        }
        return plan.changes;
    }
    refuseWhileInUse(session.target());
    // The engine's upgrade receives the new number in plan.version; setCatalogueVersion is called
    // here only when the shapes already match.
    if (session.engine() == EngineKind::SQLite)
        upgrade::upgradeSqlite(session, plan);
    else
        upgrade::upgradePostgres(session, plan);
    forgetTableInfo();
    plan.tell(QStringLiteral("version %1 → %2").arg(before).arg(version));
    return plan.changes;
}

} // namespace db
