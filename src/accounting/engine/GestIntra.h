#pragma once
// The Intrastat engine: a document posted with a party of another European Union country
// gets its Intrastat rows in the year's tbIntra<yy> of CONTABPN, one row per nomenclature
// code of its goods (the amounts and the mass of the document's rows of that code summed),
// or one row for a journal entry; removing the document removes them.
//
// Modes: 0 writes the rows again (asking message 112 first when the document already has
// rows: No keeps them), 1 removes them. A domestic document (ESTERO 0), one outside the EU
// (CEE 0) or without Intrastat causal (CODCAUSINT null or 0) is left alone, as is a causal
// number 0. The accounting causal gives the document kind (TIPODOC): "F.V."/"N.C." for a
// sale, "F.A."/"N.F." for a purchase, "F.AC." for causal 8 and "R.F." for causal 33; a
// causal that gives no kind writes nothing and says so (message 10160).
//
// The engine writes inside the posting's transaction on the caller's CONTABPN connection
// (or in a transaction of its own when the connection has none); the question comes before
// any write, and its information boxes (111, 10160, 113) are shown once the posting has
// been kept.

#include "core/PostingTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <optional>

// What the callers may add to the specified arguments.
struct GestIntraOptions {
    // The notices of the posting that runs this one in its transaction (null: none).
    PostingNotices *notices = nullptr;
    // Set: the answer to message 112 that the caller asked before its own writes (see
    // GestIntraAskReplace); no question is asked here.
    std::optional<bool> replaceExisting;
    // Set: only the question is asked, its answer stored here, nothing is written or told.
    bool *answerOnly = nullptr;
};

// Asks message 112 when mode 0 of the engine would replace the document's Intrastat rows,
// before the caller writes anything; writes nothing. True: the rows may be written (also when
// there are none or the engine would write none).
bool GestIntraAskReplace(short causal, db::Connection &journal, const db::RecordsetPtr &header,
                         const db::RecordsetPtr &rows, const QString &year);

// `journal`: the connection on the company's CONTABPN; `causal`: the causal number of the
// posting (5: `header` is a journal entry of tbPNota<yy> rather than a document; 0: nothing
// is done); `header`: the document header positioned on the document (ESTERO, CEE,
// CODCAUSINT, NUMCAUS, CODICE_CF, DATAREG, NUMEROBIS, CAMBIO and NUMERO, DATA, NOMIN_CF, or
// for a journal entry NUMDOC, DARE, TOTIVA, NOMINATIVO, CNTRLFATT); `rows`: the document's
// rows (NUMERO, NOMENCL, PREZZ_VEND, COLLPES), left on their first row. `year`: the
// two-digit suffix, AnnoTab when empty.
// 0 when done (also when nothing was to be done or the user kept the rows), -1 when the
// posting failed.
int GestIntra(short mode, short causal, db::Connection &journal, const db::RecordsetPtr &header,
              const db::RecordsetPtr &rows, QString year, const GestIntraOptions &options = {});
