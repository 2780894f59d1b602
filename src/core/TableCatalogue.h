#pragma once
// The tables of a catalogue as the engine keeps them: their names, the definition of one
// table in the neutral table language of schema/ (columns, types, identity, NOT NULL and
// default values, as the engine reports them), and dropping one. The database services
// that copy, create and drop tables stand on these.

#include "platform/db/EngineCatalogue.h"

#include <QList>
#include <QString>

namespace db
{
class Session;
}

using CatalogueTable = db::CatalogueTable;

// The user tables of the session's catalogue, by declared name.
QList<CatalogueTable> catalogueTables(db::Session &session);

// The definition of `table` of the session's catalogue under the name `newName`: every
// column with its type, identity, NOT NULL and default; no key or index beyond what an
// identity column implies. Throws DbException (adErrStatement) when the table is missing.
QString tableDefinitionCopy(db::Session &session, const QString &table, const QString &newName);

// Drops a table by its engine name and forgets the cached table descriptions.
void dropCatalogueTable(db::Session &session, const QString &engineName);
