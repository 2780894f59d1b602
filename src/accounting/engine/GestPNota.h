#pragma once
// The journal posting of a document: the entry of a document handed over by the job
// fulfilment, from an accounting causal: a header in tbPNota<yy> (filled by ElabDatiCaus
// mode 1, NUMREG read back after the insert), the protocol number of its VAT register, one
// row in tbPNotaa<yy> per causal line, and for bank causals and causals closing open items
// also the amounts, the party's sub-account, the rounding-discount row and the hand-off to
// the analytic and treasury engines. Mode 1 removes a document's entry instead, with its VAT
// register rows, its open items and what the withholding, analytic, treasury and Intrastat
// engines wrote for it.
//
// The whole posting is one transaction on the caller's CONTABPN connection (or on one of its
// own): header, protocol, rows and the engines' movements are stored together or not at all.
// Inside a transaction of the caller, the commit is left to the caller. A failure rolls back
// and is told (its message, the lock box naming the holder, or the error box); information
// boxes and the windows of the engines come after the commit.
//
// The protocol number is the highest of the register + 1, taken in the transaction; a unique
// index on (REGIVA, NUMPROT) keeps two workstations from sharing one (the second is rolled
// back with message 9980).

#include "core/DataAccess.h"
#include "core/PostingTransaction.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>
#include <functional>

// What the callers may add to the specified arguments.
struct GestPNotaOptions {
    // The caller's connection on the company's CONTABPN: the posting runs on it and joins its
    // open transaction (null: the posting opens a connection of its own).
    ConnectionPtr journal;
    // The notices of a posting that runs this one inside its transaction (null: none).
    PostingNotices *notices = nullptr;
    // False: no window of the engines is opened (postings made without a user).
    bool showWindows = true;
    // Called once the rows are written, before the engines; an exception thrown here fails
    // the posting as a failing write would.
    std::function<void()> afterRows;
};

// apX: 1 removes the document's entry, 5 posts with causal 3 or 4 by the causal's party side
// (written back into ap2), anything else posts. ap0: the document number (for bank causals
// -1 or -2 hands the entry to the engines; the number is then 0). ap00: document date (the
// day searched for causals 9 and 34); ap01: registration date. codcf, codpag: party and
// payment term. totxxx: the total of bank and closing causals (set to 0 when causal 9 or 34
// was already posted that day, to 1 when a fiscal receipt is not posted). Abbuono: the
// rounding discount (0: none). cntrlPC: the account that replaces the cash row's. Notee:
// the entry's note. Rettif: an adjustment entry. MyrdO: the document header, current row
// (its NUMEROPROT receives the protocol number; the caller stores it). DtloginAnn0: the
// year suffix, AnnoTab when empty.
// 0 when the entry was posted or removed (or there was nothing to post), -1 when it failed
// (the user has been told; nothing was stored).
int GestPNota(short apX, qint32 ap0, const QString &ap00, const QString &ap01, short &ap2, qint32 codcf, qint32 codpag,
              double &totxxx, const QVariant &Abbuono, const QString &cntrlPC, const QString &Notee, bool Rettif,
              const db::RecordsetPtr &MyrdO, const QString &DtloginAnn0, const GestPNotaOptions &options = {});
