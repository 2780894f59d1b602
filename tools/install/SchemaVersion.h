#pragma once
// The version of the catalogues' tables that schema/ describes, from schema/VERSION: a
// number raised by one with every change of what a catalogue holds, and the fingerprint of
// what that version holds. Every catalogue an installation makes or upgrades carries the
// number (platform/db/CatalogueVersion.h); the program compiled from the same tree expects it.

#include <QString>

struct SchemaVersion {
    int number = 0;
    QString fingerprint;
};

// The version schema/VERSION of `sourceDir` declares; number 0 when the file is missing.
SchemaVersion declaredSchemaVersion(const QString &sourceDir);

// The fingerprint of what schema/ of `sourceDir` makes: every definition of every catalogue,
// as written (blanks aside) and as each engine runs it, with the server engine's functions.
// Any change of a table, a column, an index, the table language's translation or the
// functions changes it.
QString schemaFingerprint(const QString &sourceDir);
