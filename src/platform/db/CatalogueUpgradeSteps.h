#pragma once
// What the two engines' upgrades share (CatalogueUpgrade.h): the fresh catalogue's shape, the
// definitions of its tables, the changes made so far, and how a row's value reaches a column
// of another type. For the data layer's own files only.

#include "platform/db/CatalogueShape.h"
#include "platform/db/CatalogueUpgrade.h"
#include "platform/db/Session.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace db::upgrade
{

struct Plan {
    QString catalogue;
    CatalogueShape fresh;                    // what a catalogue made from the definitions holds
    QHash<QString, QString> tableDefinition; // lower-case table name → its definition
    int version = 0;
    UpgradeStep beforeIndexes;
    QStringList changes;

    void tell(const QString &change) { changes << catalogue + QStringLiteral(": ") + change; }
    QString definitionOf(const QString &table) const { return tableDefinition.value(table.toLower()); }
};

// How a value of `from` reaches the column `to`, in the engine's statements on the column
// `source` (a column name, or the expression the value comes from).
struct ValueCopy {
    QString expression; // the value as `to` holds it
    QString unfit;      // the condition of a value `to` cannot hold (empty: every value fits)
};
ValueCopy valueCopy(EngineKind engine, const ColumnShape &from, const ColumnShape &to, const QString &source);

// The values of `column` of `table` that `unfit` finds, as one change line ("3 values …
// became …: 'EURO' (2), 'LIRE' (1)"); empty when there are none. `query` runs a read.
QString unfitValues(const CatalogueQuery &query, const QString &table, const QString &column, const QString &unfit,
                    const ColumnShape &to);

// Throws, changing nothing, when `live` holds a column that `fresh` no longer declares.
void refuseDroppedColumns(const Plan &plan, const TableShape &live, const TableShape &fresh);
// Tells the indexes and triggers of `live` on the fresh catalogue's tables that it no longer
// declares: the work drops them (with their table, when it is rebuilt).
void tellDropped(Plan &plan, const CatalogueShape &live);
// The caller's step before the indexes, its statements run by `query`.
void runStepBeforeIndexes(Plan &plan, const CatalogueQuery &query);
// Throws when what the catalogue holds after the work differs from the fresh catalogue.
void verifyAgainstFresh(const Plan &plan, const CatalogueShape &upgraded);
// The copy of a table's rows into its fresh form: each fresh column the live table has, with
// the value it takes from the live column (read from `table`, named through `quote`), and
// what the copy changes in the rows (values a column cannot hold, Nulls a column refuses).
struct RowsCopy {
    QStringList targets;
    QStringList sources;
    QStringList notes;
};
RowsCopy rowsCopy(EngineKind engine, const CatalogueQuery &query, const QString &table, const TableShape &live,
                  const TableShape &fresh, const std::function<QString(const QString &)> &quote);
// Tells "table X <what>; columns added: …; columns changed: …", then the copy's notes.
void tellTableChange(Plan &plan, const QString &what, const TableShape &live, const TableShape &fresh,
                     const QStringList &notes = {});

// The whole work on each engine, once the catalogue is known to differ from the fresh one.
void upgradeSqlite(Session &session, Plan &plan);
void upgradePostgres(Session &session, Plan &plan);

} // namespace db::upgrade
