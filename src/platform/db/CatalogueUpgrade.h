#pragma once
// Bringing a catalogue made by an earlier version of the program to today's tables, keeping
// its rows. What today's tables are is not written down twice: a fresh catalogue is made from
// the same table and index definitions beside the catalogue (a scratch file, or a scratch
// schema on the server), and the catalogue is brought to what that one holds, object by object:
// - a table it lacks is created;
// - a table whose columns differ is altered where the engine can (the server engine adds
//   columns at the end and changes a column's type, collation, default or Null rule in
//   place), else rebuilt with its rows (the embedded engine always: its ALTER TABLE cannot
//   change a column): the rows keep their values, their identities and their row numbers;
//   a column declared NOT NULL takes its default where a row held Null;
// - an index or a trigger that differs is made again, one it lacks is made, one that today's
//   definitions no longer declare on their tables is dropped;
// - its storage options (the server's vacuum settings) are set.
// A value the new column cannot hold (a text where a number is declared now, a text longer
// than the declared length) becomes the column's default (Null when it has none), and the
// change says so with the values it replaced. A column today's definitions no longer declare
// is never dropped: the upgrade refuses, naming it, and changes nothing. Tables the
// definitions do not know are left as they are.
// The whole catalogue changes in one transaction, checked against the fresh catalogue before
// it commits, and is then marked with its version (CatalogueVersion.h). While another
// connection of the program uses a catalogue that needs a change, the upgrade refuses.

#include "platform/db/Session.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db
{

// Work a caller declares beside the definitions, done inside the upgrade's transaction once the
// tables are today's and before their indexes are made (data an index of today's would
// refuse): `run` runs one statement in the engine's own words and gives its rows, `tell`
// adds a change.
using UpgradeStatement = std::function<QList<QVariantList>(const QString &sql)>;
using UpgradeStep = std::function<void(const UpgradeStatement &run, const std::function<void(const QString &)> &tell)>;

// Brings the session's catalogue to `definitions` (table and index definitions in the
// neutral table language of CatalogueAdmin.h, placeholders filled) and marks it `version`.
// Returns one line per change made (none when the catalogue already held what the
// definitions make); throws DbException, having changed nothing, when it cannot.
QStringList upgradeCatalogue(Session &session, const QStringList &definitions, int version,
                             const UpgradeStep &beforeIndexes = {});

} // namespace db
