#pragma once
// The withholding-tax register: per year (tbRitAcc<yy> of CONTABPN) one row per supplier's
// invoice subject to withholding, paired with the payment of it. The invoice's entry fills
// the amounts (GestRitCalc.h), restates the supplier's instalments at the net amount
// (GestRitPag.h) and rewrites the entry's withholding lines and VAT rows (GestRitPN.h); the
// payment's entry adds its dates. A payment may come first (a paid pre-invoice): its row then
// receives the invoice, chosen in the pick list (GestRit1.h).
//
// Modes: 0 posts the entry, 1 removes it (clears its link and, for an invoice, the amounts
// but the contribution TOTB; a row without links is deleted), 20 only finds the row. An entry
// whose DARE, CODICE_CF, NOPAGFATT (1 payment, 2 invoice) or GESTRIT is 0 is left alone.
//
// The engine writes inside the journal posting's transaction on the posting's CONTABPN
// connection (or in one of its own when the connection has none); the instalments of ANNI are
// written on the same connection by their cross-catalogue name. A causal the engine cannot
// use (messages 399 to 403) leaves the register as it is and is told after the commit; a
// missing account, VAT code or entry line that the restatement needs (406, 10180) rolls the
// whole posting back.

#include "core/PostingTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"

#include <QString>
#include <QVariant>

// What the callers may add to the specified arguments.
struct GestRitOptions {
    // False: no pick list is shown (postings made without a user): an entry that would need
    // it links nothing.
    bool showWindow = true;
    // The notices of the posting that runs this one in its transaction (null: none).
    PostingNotices *notices = nullptr;
};

// `journal`: the connection on the company's CONTABPN; `header`: the entry's tbPNota<yy> row,
// opened on `journal` (its PREFATTOK, DARE and AVERE are written through it); `rows`: the
// entry's lines, re-read after an invoice's restatement; `vatRows`: reloaded with the entry's
// VAT rows. `year`: the two-digit suffix, AnnoTab when empty (set here).
// 0 when done (also when nothing was to be done), -1 when the posting failed.
int GestRit(short &mode, db::Connection &journal, const db::RecordsetPtr &header, db::RecordsetPtr &rows,
            db::RecordsetPtr &vatRows, QString &year, const GestRitOptions &options = {});

// A stored number: 0 for Null, a text read as a number.
double withholdingNumber(const QVariant &value);

// The condition on a document's suffix that finds its register row or its instalments: an
// empty or null suffix matches the rows without one. The suffix is bound (appended to
// `params`).
QString withholdingSuffixCondition(const QVariant &numeroBis, QVariantList &params);

// The rows of a statement on a set-up catalogue (the company's CONTAB, the installation's
// VARIE), read outside the posting's transaction: the engine only reads them.
db::QueryResult withholdingSetupRows(const QString &fileName, const QString &sql, const QVariantList &params = {});
QString withholdingChartFile(); // the company's CONTAB
QString withholdingVatFile();   // VARIE
