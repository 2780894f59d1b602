#pragma once
// The routines around a document's payment schedule: one corrected instalment written from
// the document's slots into its schedule row or open item, or from one into the other
// (`CalcPartScad`), and a newly chosen payment term applied to a document head
// (`CambioPagam`).

#include "platform/db/Recordset.h"

#include <QString>

class QWidget;
namespace ui
{
class DataCombo;
}

// Modes: 3 corrects the open item `row` (tbPartite) and 4 the schedule row `row` (tbSosp or
// tbSospA) from the slots SCADTOTn / SCADDATn of the document head held by the `DatMov` data
// control of `window` (n = the row's NUMRATA); 1 copies the schedule row `row` into its open
// item and 2 the open item `row` into its schedule row (`table` names where the counterpart
// is), both then writing the instalment back into the invoice's slots and unticking the
// window's `Check2`. `side` 0 customer, 1 supplier. A row that cannot be locked is left as
// it is; a missing counterpart shows message 1010. Errors: "Sect. CalcPartScad()".
void CalcPartScad(int mode, QWidget *window, const QString &table, double side, const db::RecordsetPtr &row);

// The corrections of one instalment row from a document's slot SCADTOTn / SCADDATn, without
// a lock of their own (the caller holds the row): a schedule row (mode 4 of CalcPartScad) and
// an open item of party side `side` (mode 3). Both clear the row's advance and allowance. The
// row is not saved.
void correctScheduleInstalment(const db::RecordsetPtr &row, double amount, const QString &due);
void correctOpenItemInstalment(const db::RecordsetPtr &row, double side, double amount, const QString &due);

// Caller code "9999" only puts the term list `terms` on the document's CODICE_PAG (reopening
// it on that term when it stands elsewhere); any other code applies the term chosen in `list`
// (or the one the list stands on when `list` is null): message 98, or 539 with 1362 when the
// term charges collection expenses per instalment (SPESE 2) and the document is charged some
// (its INCASSO after the change is not 0), then the document's CODICE_PAG
// and, except for callers "50" and "51", TIPO (PCPART for caller "60") and INCASSO re-scaled
// from the previous term's instalments to the new term's (0 unless SPESE is 2). The head is
// not saved. Errors: "Sect. CambioPagam()".
void CambioPagam(const QString &caller, const db::RecordsetPtr &head, db::RecordsetPtr &terms, ui::DataCombo *list);
