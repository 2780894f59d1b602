#pragma once
// The write-back table of the list catalogue: what the opener of the coded-table lookup
// writes into its caller once the user has chosen a row (caller code "00"): fields of the
// current record of the caller's recordset (or of the new record just added to it), fields
// of the caller's named data controls and the caller's named text boxes.

#include "platform/db/Recordset.h"

#include <QString>

class QWidget;

// Writes the chosen row of the list kind into the caller. `chosen` is null when the user
// left the window without choosing: only the causal kinds then write (the causal field 0
// and the caller's Text3 emptied). `extra` is the caller's extra argument (the field suffix
// of "Centri Lavoro (Produzione)"). A missing recordset, field or control throws; what was
// assigned before stays assigned.
void writeListChoice(const QString &kind, QWidget *caller, const db::RecordsetPtr &target, db::Recordset *chosen,
                     const QString &extra);

// "Banche" for the due-date search: the caller's Text5 gets the bank number, Text1 its name.
void writeChosenBankIntoSearch(QWidget *caller, db::Recordset &chosen);

// The edit-mode kinds whose caller record is saved and moved to its last record at once.
bool listKindSavedAtOnce(const QString &kind);
