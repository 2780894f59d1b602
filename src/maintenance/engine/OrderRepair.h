#pragma once
// The repair of the order-type documents of MOVIMENT (supplier orders "OF", customer orders
// "OC", quotes "PR" and "RC"): missing or malformed dates of the headers and rows, and
// missing causals.

#include <QDate>
#include <QString>

// Walks every order row joined to its header, kind by kind ("OF", "OC", then "PR", "RC"
// unless `minimum`), a header seen once per row and with its repairs of the rows before. A
// bad header date (blank or invalid by VerifDtOrd against `today`) becomes the working date,
// a bad header delivery date (blank or not six characters) the header date, a bad row
// delivery date the header delivery date. Unless `minimum`, a supplier or customer order
// without a causal gets causal 9 or 25 (messages 1018 and 1019), a quote without a causal
// kind gets "P". `minimum` reads only the rows with a missing or malformed date, of "OF" and
// "OC". Each row and its header are written together; a row another workstation holds ends
// the repair in the error box "Sect. VerifDat() [kind/document]", the rows before it staying
// repaired. A kind whose tables the catalogue does not have is passed over.
void VerifDat(const QString &companyFolder, bool minimum, const QDate &today);
