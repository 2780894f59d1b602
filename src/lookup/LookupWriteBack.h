#pragma once
// The write-back of a chosen code: what the coded-table lookup writes into the window that
// asked for a code (caller codes other than "00"), by the list kind in the lookup's `Tag`
// and, for some kinds, by the caller code. The table is tested in order and its first
// matching line decides: first the kinds tested before all others ("Zone", "Categoria",
// "Gruppi Merceologici", "Tipologie" …), then the remaining kinds ("Nazioni", "Agenti",
// "Voci di Bilancio", the chart-of-accounts and party kinds, "Causali Contabili", the work
// centres …). A kind that matches no line writes nothing.
//
// Targets are the caller's own controls and the current records of its data controls
// (LookupCaller). Edit lines assign fields that the caller saves; the lines that lock a
// record (BlockDBAdo mode 1) update it under the caller's lock, which the caller releases
// when it saves; the new-row lines add a record (mode 2) and save it at once. A lock or a
// new record that cannot be had ends the line with nothing more written.

#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>

class LookupCaller;

// How the lookup window ends after the write-back.
enum class WriteBackEnd {
    Unload,   // the usual end
    Hide,     // "Elenco SottoConti": the window hides and its opener unloads it
    StayOpen, // "Causali Contabili" on the entry's own causal (message 356): choose again
};

// Writes the current record of the list into the caller by list kind. Errors (a control,
// data control or field the caller lacks, a failed write) are thrown; what was assigned
// before them stays assigned.
WriteBackEnd writeChosenRow(const QString &kind, const db::RecordsetPtr &list, const LookupCaller &caller);

// True when a line of the table matches the kind.
bool hasWriteBackLine(const QString &kind);

// Leaving a balance-sheet-item lookup of the chart of accounts (caller code "20"): empties
// the classification field that the caller's Text2 names ("10" CLASS and MaskEdBox10, "7"
// RICLASS1 and MaskEdBox7, "8" RICLASS2 and MaskEdBox8, "9" RICLASS3 and MaskEdBox9).
void emptyClassificationField(const LookupCaller &caller);

// The ten-character account code of a party chosen for an accounting entry: "30"
// (customers, the caller's Option1) or "70", then "1" for a foreign party or "0", then the
// trimmed party code right-aligned and zero-filled to seven digits.
QString partyAccountCode(bool customers, bool foreign, const QString &partyCode);
