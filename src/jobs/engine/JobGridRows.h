#pragma once
// The grid personalisation of the jobs windows: rows of a personalisation recordset
// (GRIGLIA grid number, INTESTAZIONE caption, CAMPO field, BLOCCATO locked, LARGHEZZA width,
// FORMATO number format, ALLINEAM alignment) kept in the global arrays PersGrid1 to PersGrid7
// (jobs, kind "C") or PersGrid8 to PersGrid14 (quotes), one row per entry.

#include "platform/db/Recordset.h"

#include <QString>

// Copies the rows of the recordset, from its current row to its end, into the arrays of the
// kind (at most 20), which it empties first; texts trimmed, a Null format left empty. The number of rows copied;
// errors go to the error box ("Sect. PersGridCP1()").
long PersGridCP1(const QString &kind, const db::RecordsetPtr &rows);
