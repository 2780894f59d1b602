#pragma once
// Small shared routines around the journal: whether a document's entry is already printed
// in a fiscal register (`VrfCntb`), whether a journal row has its side and its amount
// (`VerifDareAvere`), and an account's description (`DescrConto`). The withholding fields
// of a record are filled by `ElabRitenuta` (ElabRitenuta.h).

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

// -1 when the entry of causal `causal` for document `number` (the supplier's number, in
// FATTFORN, for causal 2; else NUMDOC), with suffix `suffix` when it is not Null or blank,
// in the working year's journal is printed on the journal, the VAT settlement, the VAT
// register or the EU VAT register (message 107 tells the user); 0 when it is not. `holder`
// receives the rows read, on its own connection's database (the company's CONTABPN when it
// has none). The SERVICE user is never stopped (0). After an error, shown with
// "Sect. VrfCntb() " and message 845, the answer is -1: an entry that cannot be checked
// counts as printed.
short VrfCntb(db::RecordsetPtr &holder, int causal, const QString &number, const QVariant &suffix);

// -1 when the journal row has no side (DAREAVERE), or no amount on its side (IMPORTO for
// "D", IMPORTO1 for "A"): the text (message 415, the entry's NUMREG, ")!") is shown when
// `prompt` is "*", else handed back in `prompt`. 0 for a complete row. Errors: the error box.
short VerifDareAvere(const db::RecordsetPtr &head, const db::RecordsetPtr &row, QString &prompt);

// DESCR1 of the account `account` in tbPConti, read into `holder` on its connection's
// database (the company's CONTAB when it has none); empty for a Null or blank code or an
// unknown account. Errors: the error box, and an empty text.
QString DescrConto(const QVariant &account, db::RecordsetPtr &holder);
