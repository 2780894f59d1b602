#pragma once
// Creating catalogues and tables on either engine: the embedded engine's database files,
// the server engine's schemas with the functions the statements rely on, and tables from
// the definitions in schema/ (one neutral table language, written as below).
//
// Table definitions: CREATE TABLE name (column type [IDENTITY[(1,1)]] [NOT NULL]
// [DEFAULT value] [PRIMARY KEY], …, [PRIMARY KEY (a, b)]) and CREATE [UNIQUE] INDEX, optionally
// partial ("… WHERE column > 0").
// Types: INT, SMALLINT, BIGINT, BIT, FLOAT, REAL, MONEY, DECIMAL(p,s), NVARCHAR(n),
// VARCHAR(n), NCHAR(n), CHAR(n), NTEXT, TEXT, DATETIME, DATE, IMAGE, VARBINARY, and
// ROWVERSION for the ever-increasing row version column (SSMA_TimeStamp).

#include "platform/db/Session.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace db
{

// Creates the catalogue when it does not exist (file or schema); harmless when it does.
void createCatalogue(const SessionTarget &target);
bool catalogueExists(const SessionTarget &target);
// A missing catalogue can be created by createCatalogue without losing anything: false when
// the catalogue is its own database file, which only an installation or a restore brings.
bool catalogueCreatable(const SessionTarget &target);
// Drops the catalogue (file or schema) when it exists.
void dropCatalogue(const SessionTarget &target);
// The program's catalogues that exist in the installation of `anyCatalogue` (any catalogue
// of it, existing or not): the shared ones, then every company's, by name.
QStringList installedCatalogues(const SessionTarget &anyCatalogue);

// Splits a script into statements at ";" outside text literals; "--" comments dropped.
QStringList splitScript(const QString &script);
// Translates one table or index definition for the session's engine and runs it; returns
// false (and does nothing) when the table or index already exists.
bool createFromDefinition(Session &session, const QString &definition);
// "ALTER TABLE t ADD c type … [, …]" of the dialect (a table of the session's catalogue), run
// as the definitions add such columns: the engine's types, the text collation and the length
// check; the columns and their kinds are known to the statements at once. Nothing (nullopt)
// when the statement is no such one; refused, naming the construct, for an identity, a row
// version, a key or a constraint.
std::optional<QueryResult> addColumns(Session &session, const QString &sql);
// Drops a table of the session's catalogue, waiting as table creation does for a table the
// server's maintenance holds a moment; nothing when it does not exist.
void dropTable(Session &session, const QString &table);
// After a bulk load: the server engine gathers the statistics its planner chooses indexes
// by, for every catalogue of the database (ANALYZE); the embedded engine plans by the
// declared indexes and does nothing.
void refreshPlannerStatistics(Session &session);
// The engine statements of one definition (exposed for tests). An index whose keys are
// expressions (a date text read as a date, `MONTH` of it) has them written as the statements'
// sorts write them, which needs the columns' `kinds`.
QStringList translateDefinition(const QString &definition, EngineKind engine, const QString &catalogue,
                                const ColumnKinds &kinds = {});

// Server engine only: creates a database on the server named by an administrative
// "pg:" data source; the name must be letters, digits and underscores.
void createPostgresDatabase(const QString &adminDataSource, const QString &name);
void dropPostgresDatabase(const QString &adminDataSource, const QString &name);
// Creates a database as a copy of another one (which must have no open connection).
void createPostgresDatabaseFrom(const QString &adminDataSource, const QString &name, const QString &templateName);

} // namespace db
