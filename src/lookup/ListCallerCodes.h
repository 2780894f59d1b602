#pragma once
// The caller-code table of the list catalogue: the few list kinds whose chosen row the
// lookup window writes itself into the window named by a caller code; every other kind
// gets "00" and its opener writes the row.

#include <QString>

// "10", "20", "606", "608", "609" for the kinds of the table, "00" for all others.
QString listCallerCode(const QString &kind);
