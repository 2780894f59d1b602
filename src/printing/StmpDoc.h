#pragma once
// The listing of jobs or quotes with their rows: for each document of the headers
// recordset a block of header lines (number, date, taxable and total, customer, payment)
// and one line per row (code, description, quantity, prices, discounts, VAT code), on
// pages of the character grid that repeat the page title and the document's header lines.

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

// Lists the documents of `documents` (fields NUMERO_DOC, NUMERO, DATA, TOTXXX, TOTIVA,
// CODICE_CF, NOMIN_CF, CODICE_PAG, TIPO) with their rows, read on `connection` from
// `rowsTable` (the year's "tbComm" or "tbPrvv" and two digits; any other name is refused)
// into `rows`. Mode 0 prints on the current printer; -1 only spools and shows the listing
// (StampVid); any other value prints and spools. Errors show the error box.
void StmpDoc(db::Connection &connection, const db::RecordsetPtr &documents, db::RecordsetPtr &rows,
             const QString &rowsTable, short mode);
