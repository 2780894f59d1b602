#pragma once
// The analytic posting engine: a journal entry whose causal carries an analytic causal
// (CAUSANA) becomes one analytic movement of tbMov<yy>, found again by its NUMREG, with one
// line in tbMovv<yy> per split row (tbXPContiR, non-zero VALPERC) of every entry row whose
// account is split. Un-posting the entry deletes its movement.
//
// Modes: 1 deletes the entry's movement; 10 rebuilds it without showing it; 20 only shows
// it; any other mode (0 from the journal posting, 11) rebuilds and shows it. An entry
// without analytic causal is left alone in every mode; one whose debit total DARE is 0 loses
// its movement. A rebuild keeps the header's NUMERO, DATA, causal and BLOC and writes all
// lines anew; a movement whose BLOC is set (a user changed its lines) is only shown, and
// one whose entry has no split row any more is deleted unless BLOC is set. A row's rounded
// share is spread over the lines of its split by the largest remainder (core/AmountSpread):
// no line has the other sign, and the movement's total is the sum of what its lines show.
//
// The engine writes inside the journal posting's transaction on the posting's CONTABPN
// connection (or in a transaction of its own when the connection has none): a failure in the
// middle rolls the whole posting back, and the window opens only after the commit.

#include "core/PostingTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Session.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// The analytic movements window that a posting opens after its commit, on the entry's movement
// (read-only unless `editable`): a request of the analytic windows (core/WindowRequests.h).
using AnalyticMovementWindowRequest = void(const QVariant &numReg, const QString &year, bool editable);
inline QString analyticMovementWindowKey()
{
    return QStringLiteral("Seimilauno");
}

// The entry on the journal as the engine reads it: its rows and its movement, read in one
// statement with the entry's debit and credit totals and its header's DARE (readAnalyticEntry),
// by a caller that checks the totals just before handing the entry to the engine.
struct AnalyticEntry {
    db::QueryResult read; // the rows (KIND 0), the movement (1), the totals (2)
    bool headerFound = false;
    double debits = 0, credits = 0, dare = 0; // the rows' sums on each side, the header's DARE
};
AnalyticEntry readAnalyticEntry(db::Session &journal, const QString &year, const QVariant &numReg);

// The chart's rows for an analytic causal and the accounts an entry's rows are expected to
// name (the causal, the split rows of tbXPContiR), sent on the chart's session now: a caller
// that reads the entry next has the two reads overlap. The engine takes these rows when the
// entry handed to it names the same causal and accounts, and reads the chart itself otherwise.
struct AnalyticChartRead {
    // the session the read is in flight on, held out of the pool (where another thread could
    // take it) until the read is answered: declared first, so that it outlives `rows`
    std::shared_ptr<db::Session> session;
    QVariant causAna;
    QStringList accounts; // each once
    std::shared_ptr<db::PendingRead> rows;
};
AnalyticChartRead sendAnalyticChartRead(const std::shared_ptr<db::Session> &chart, const QVariant &causAna,
                                        const QStringList &accounts);

// What the callers may add to the specified arguments.
struct GestAnalitOptions {
    // False: the analytic movements window is never opened (postings made without a user,
    // such as the demonstration data of the installation).
    bool showWindow = true;
    // The notices of the posting that runs this one in its transaction (null: none).
    PostingNotices *notices = nullptr;
    // The entry read by the caller in the same transaction, nothing written to it since: the
    // engine does not read it again (null: it reads it).
    const AnalyticEntry *entry = nullptr;
    // With `entry`: the chart read the caller sent for it (sendAnalyticChartRead; null: none).
    const AnalyticChartRead *chart = nullptr;
};

// `journal`: the connection on the company's CONTABPN; `header`: the journal header
// positioned on the entry (NUMREG, CAUSANA, DARE, DATAREG, SOGGETTO, CODICE_CF, NOMINATIVO,
// NUMDOC, DATADOC); `rows`: re-read by a rebuild on the entry's rows. `silent` keeps message
// 407 (analytic causal missing) from being shown; `editable` false shows the window
// read-only, as does a user without the right of the analytic movements (area 5). `year`:
// the two-digit suffix, AnnoTab when empty (set here).
// 0 when done (also when nothing was to be done), -1 when the posting failed.
int GestAnalit(short mode, db::Connection &journal, const db::RecordsetPtr &header, db::RecordsetPtr &rows,
               short silent, short editable, QString &year, const GestAnalitOptions &options = {});
