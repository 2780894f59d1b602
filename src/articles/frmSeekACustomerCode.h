#pragma once
// The customer's own code of the picked article (tbCodAlt), which the row carries beside the
// article's code for the callers whose documents print it.

#include "platform/db/Recordset.h"

class frmSeekA;

// Clears the picker's `vrf3` and, for the caller codes 2, 5, 6, 10, 12, 13, 16, 33 and 602,
// fills it with the code the document's customer (`header`'s CODICE_CF) uses for `article`.
void customerArticleCode(frmSeekA &picker, const db::RecordsetPtr &header, const db::RecordsetPtr &article);
