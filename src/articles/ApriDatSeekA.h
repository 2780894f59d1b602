#pragma once
// Binds the data controls of an article picker that an operation creates for its own use:
// the hidden hosts of the fulfilment (mode 0), the supplier price list (2), and the list
// modes of other windows (-1, -2, -3, and -22, 3), where the picker only chooses an article.

#include "platform/db/Recordset.h"

#include <QString>

class frmSeekA;

// `suffix`: the warehouse suffix (vrf8); `sql`: the list statement, or for a negative mode
// the further columns of the first warehouse's list (empty: one article's number and flags);
// `recordset`: a recordset to show instead of the statement's. Negative modes and modes above
// 2 hide the document tools, the dimension, data sheet and memo buttons; unless the mode is
// -22 or 3 the quantity box is disabled and OK enabled. 0 on success, -1 after the error box.
int ApriDatSeekA(frmSeekA &window, const QString &suffix, const QString &sql, int mode,
                 const db::RecordsetPtr &recordset = nullptr);
