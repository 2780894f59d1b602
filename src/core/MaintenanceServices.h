#pragma once
// The administration routines of whole catalogues (an SQLite file, or a schema of the
// installation's PostgreSQL database) that system maintenance and the common routines use:
// checking, compacting and renumbering a catalogue, telling whether another workstation uses
// it or ending the program's other connections to it, one statement under an exclusive table
// lock, making a catalogue available and letting it go. Each one takes a base name ("CONTAB")
// and the folder or path of its company, completes it into the catalogue's name (NomeDbDitta)
// and works only on the program's own catalogues. Result: 0 done, -1 failed; failures end in
// the error box with the step reached ("Sect. (S10-CompattaDBs) Compress db(s) ... [CONTAB]").

#include "core/DataAccess.h"

#include <QString>
#include <QVariantList>

// Checks the catalogue `name` of the company of `path` (every catalogue of the program there,
// the shared ones included, when `name` is empty), reading it whole and changing nothing. A
// damaged catalogue is reported in the error box, never repaired by dropping data: -1.
int SistemaDBs(const QString &name, const QString &path);

// Compacts the catalogue of `file` (folder, base name and ".mdf", "SLT" before it for a
// silent opening) and, by `identityMode`, sets its identity counters again: 0 none, 1 the
// empty tables' from 1, 2 every table's from its highest identity. `connectionString` empty
// (or mode 2): the file is opened first and its connection string written back. `name` comes
// back as the catalogue's name. A catalogue missing shows message 581 (-1); a table another
// connection holds stops the work with message 136 naming it (-1).
int CompattaDBs(QString &connectionString, QString &name, const QString &file, short identityMode);

// `force` 0: -1 when a connection of another workstation uses the catalogue (this
// workstation's do not count), else 0. `force` not 0: ends the program's connections to it
// from other processes (never another application's); where the engine cannot end them
// (SQLite), message 136 names them and the result is -1. A catalogue missing is -1 (with
// messages 581 and 751 when forcing).
int BloccaDBs(QString &name, const QString &folder, short force);

// Runs `statement` (with its bound values) in the catalogue of a company database in one
// transaction, under an exclusive lock of `table` when `exclusiveLock` is not 0. Refuses
// with message 136 when another connection holds a lock on the table. 0 when the
// statement ran and was committed, -1 otherwise.
int BloccaTbDBs(const QString &databaseName, const QString &companyFolder, const QString &table, short exclusiveLock,
                const QString &statement, const QVariantList &params = {});

// Makes a catalogue of the company folder available. `name` is the base name with an
// optional prefix: "*" makes it available when the engine does not have it yet (the server
// engine creates its schema) and returns in `command` an open connection on it; "-" only
// tells whether it exists: `name` comes back as "+" and the catalogue's name when it does,
// the catalogue's name alone when it does not; no prefix: it must exist and open. `filePath`
// is the folder plus the base name (without ".mdf"). Needs one of the long-lived connections
// (ConnDitte, ConnDizion) open. 0 on success, -1 on failure; a catalogue that cannot be
// opened shows no error box when `quiet` is not 0.
int ConnettiDBs(QString &name, const QString &filePath, ConnectionPtr &command, short quiet);

// Lets the catalogue `name` of the company of `folder` go, or every catalogue of the program
// when `name` is empty (DITTE and DIZIONARI kept when `keepShared` is not 0): the program's
// own connections to it are closed. Neither creates nor drops data.
int StaccaDBs(const QString &name, const QString &folder, short keepShared);

// ---- Further administration routines (no window of the program calls them) ----

// Drops the catalogue after backing it up into its backup file. The program's connections
// to it from other processes end first (where the engine cannot end them, message 136 names
// them and nothing is dropped). `connectionString` empty: ConnDitte's, written back. A
// catalogue missing: -1.
int CancellaDBs(QString &connectionString, QString &name, const QString &file, short &force);

// Ends the program's connections from other processes to the catalogue `name` of the company
// of `folder`, or to every catalogue of the program in the installation when `name` is empty
// (DITTE passed over when `keepDitte` is not 0). Where the engine cannot end them, message 136
// names them: -1.
int SConnettiDBs0(QString &name, const QString &folder, short keepDitte);

// Makes a read-only catalogue writable where the installation allows it, and checks it: a
// catalogue still read-only or damaged shows message 227 with `folder` and the state
// ("Read_Only", "Suspect") and gives -1; a catalogue missing gives -1 without a message.
int ReadWriteDBs(QString &name, const QString &folder);

// Copies the catalogue `source` under the name `target` through the backup file of the
// source. `mode`: "" copy, "*" backup of the source only, "**" restore only (from the
// source's backup file), any other text: the catalogue the backup is restored into (`mode`
// comes back as that name). `dataFolder`, when given, must be the folder where the target
// catalogue lives. `safety`: the target is backed up first (and cleared afterwards). The
// source's backup file is deleted at the end unless the mode is "*".
int CopiaDBs(QString &source, const QString &target, const QString &dataFolder, const QString &logicalName,
             short &safety, QString &mode);
