#pragma once
// The open window of a document kind, told that a document of its kind was written
// elsewhere: it shows its list again (re-read) and is handed the written record.

#include "platform/db/Recordset.h"

// The windows of the kinds, by their Name:
//   10, 16      frmCtFV   the record's NUMERO into its number box MaskEdBox10
//   12, 13      frmPrdMov the record's NUMERO into MaskEdBox22
//   60          frmCtScF  its page changed only
//   3000, 3001  frmComm   the record's NOMIN_CF into MaskEdBox11, CODICE_CF into RifCli
//   3800        frmComm   the record's CODICE_JO into MaskEdBox19
//   2000        frmInpP   its Modd(bool) method, the production boxes and the working date
//   800         frmTickets
// With `refresh` set, a window on its detail page goes back to its list (kind 60 the other
// way), and its DatMov is re-read. Kinds 3000, 3001, 3800 and 2000 are then brought to the
// front and end the walk; the others open their detail page (ticking Check2) unless one
// already shows it, which ends the walk with 0. -1 otherwise; with no window of a kind 3000,
// 3001 or 3800 open, `refresh` is cleared.
int VrfFormDoc(int kind, int &refresh, const db::RecordsetPtr &record);
