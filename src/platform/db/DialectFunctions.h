#pragma once
// Functions of the data layer's own that translated statements call on each engine, where
// the engine's native behaviour differs from the original server's: a divisor that refuses
// zero (zdivisor, embedded engine) and a LIKE pattern, with its [classes], as a regular
// expression (zlike_re, server engine). The embedded engine also reads "…" as a name only.

#include <QString>

struct sqlite3;

namespace db
{

// Registers the embedded engine's functions and settings on a raw handle.
void registerDialectFunctions(sqlite3 *db);
// The server engine's definitions (run when a catalogue is created).
QString postgresDialectFunctions();

} // namespace db
