#pragma once
// Functions of the data layer's own that translated statements call on each engine, where
// the engine's native behaviour differs from the original server's: a divisor that refuses
// zero (zdivisor), conversions to an integer that cut and check (zint), an int operation that
// overflows (zint32) and a text converted for arithmetic (znum) on the embedded engine; a LIKE
// pattern, with its [classes], as a regular expression (zlike_re) and a date converted to
// itself (zdate of a timestamp) on the server engine. The embedded engine also reads "…" as a
// name only.

#include <QString>

struct sqlite3;

namespace db
{

// The collation of text columns on both engines: texts compare as on the original server's
// default collation, without regard to case or (on the embedded engine) trailing blanks.
inline constexpr const char *textCollation = "zci";

// Registers the embedded engine's functions, its text collation and settings on a raw handle.
void registerDialectFunctions(sqlite3 *db);
// The server engine's definitions (run when a catalogue is created).
QString postgresDialectFunctions();

} // namespace db
