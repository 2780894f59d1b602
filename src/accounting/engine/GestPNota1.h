#pragma once
// The completion of an invoice's journal entry: after GestPNota has stored the entry of a
// document at zero, GestPNota1 finds it (by number, suffix and causal), locks its header and
// rebuilds it from the document and its rows:
//   1. the VAT register rows (tbRegIva<yy>): one per VAT group of the rows, with discounts,
//      stamp duty and expenses, takings registers and credit notes; a second row on the
//      EU register for an intra-EU purchase (InvoiceVatRegister.cpp);
//   2. the entry header from the document, and the amounts of the entry's rows: the party,
//      the revenue or cost rows by account, the VAT rows, the non-deductible and intra-EU
//      VAT rows (InvoiceEntryRows.cpp);
//   3. the open items, down-payment, packaging and self-invoice rows and the engines that
//      follow an entry (the last stage, GestPNota1.cpp).
//
// The whole completion is one transaction on the caller's CONTABPN connection (or on one of
// its own), holding the lock on the entry header from the lookup to the end: another
// workstation completing the same entry is refused and told who holds it. Whatever fails
// leaves the entry as it was. Before the commit the entry must balance: the debits, the
// credits and the header's DARE agree, or the completion is refused naming the totals.
//
// Rows written by the completion carry in tbPNotaa<yy>.GENERATA the catalogue number of
// their note (1202 non-deductible VAT, 1204 intra-EU VAT, ...): a later run finds them by it,
// whatever the language the notes were written in.

#include "accounting/engine/InvoiceCompletionEngines.h"
#include "core/DataAccess.h"
#include "core/PostingTransaction.h"
#include "platform/db/Recordset.h"

#include <QString>

// What the callers may add to the specified arguments.
struct GestPNota1Options {
    // The caller's connection on the company's CONTABPN: the completion runs on it and joins
    // its open transaction (null: the completion opens a connection of its own).
    ConnectionPtr journal;
    // The notices of a posting that runs this one inside its transaction (null: none).
    PostingNotices *notices = nullptr;
    // False: no window of the engines is opened (completions made without a user).
    bool showWindows = true;
    // The engines the entry is handed to; an empty one is the system's engine.
    InvoiceCompletionEngines engines;
};

// What the completion of the entry hands to its last stage (open items, down-payment rows,
// packaging row, self-invoice totals and the engines).
struct InvoiceEntryCompletion {
    int numReg = 0;
    qint32 codcf = 0;
    bool foreignParty = false;
    bool purchase = false;          // CLFR_CAUS "F" and TIPO_CAUS "C"
    bool creditNote = false;        // the entry's NOTACRED
    QString partySide;              // "D" or "A": the side of the party row ("" when none)
    double partyAmount = 0;         // what the party row carries: what the party owes
    double vatLessContribution = 0; // totiva less the VAT of the integrative contribution
    double nonDeductibleVat = 0;
    double packagingHeldBack = 0; // the packaging contribution kept out of the revenue rows
    double debitTotal = 0;        // the sum of the debit rows' IMPORTO
};

// Completes the entry of the document `MyrdO` (header, current row) with rows `MyrdOO`.
// ap0: document number (for a purchase the supplier's invoice number); ap00: document date;
// ap2: causal (99 becomes 9, the takings-by-account variant); codcf, Nomcf, codpag: party and
// payment term; totxxx, totiva: the document's totals, recomputed from the rows when it has
// rows; apAnaTes: the mode handed to the analytic and treasury engines; DtloginAnn0: the year
// suffix, AnnoTab when empty. The document's NUMEROPROT receives a purchase entry's protocol
// (the caller stores the row).
// 0 when the entry was completed (or was blocked, or fiscal receipts are not posted), -1 when
// the completion was refused or failed: the user has been told, nothing was changed.
int GestPNota1(qint32 ap0, const QString &ap00, short &ap2, qint32 codcf, const QString &Nomcf, qint32 codpag,
               double &totxxx, double &totiva, const db::RecordsetPtr &MyrdO, const db::RecordsetPtr &MyrdOO,
               short apAnaTes, const QString &DtloginAnn0, const GestPNota1Options &options = {});
