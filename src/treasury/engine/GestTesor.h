#pragma once
// The treasury posting engine: every row of a journal entry that lies on a bank account (an
// account of the chart whose RIFBANCA names a bank) becomes one bank movement of
// tbTesor<yy>; un-posting an entry deletes its movements and advances; the bank movements
// window can be opened on the movements written.
//
// Modes: 1 deletes the entry's movements (tbTesor) and advances (tbTesorAnt); 0 and 11
// rebuild them, 0 showing the window only when exactly one movement was written, 11 always
// (only the current row's bank when that row is on a bank account); 10 rebuilds silently
// (CODICE_CF 0, no NOMIN_CF); 20 writes nothing and shows the entry's movements. An entry
// without treasury causal (CAUSTES null or 0) is left alone in every mode; one whose debit
// total DARE is 0 loses its movements.
//
// The engine writes inside the journal posting's transaction on the posting's CONTABPN
// connection (or in a transaction of its own when the connection has none): a movement held
// by another workstation rolls the whole posting back, and so does a missing bank or a missing
// treasury causal when a row of the entry lies on a bank account (an entry without bank rows
// is posted without a word); the window opens only after the commit. Mode 11 leaves the rows
// on the row that was current.

#include "core/PostingTransaction.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One row of an entry as the journal posting has just written it.
struct TreasuryEntryRow {
    QString account;    // NUMCONTO
    bool debit = false; // DAREAVERE "D"
    QVariant amount;    // IMPORTO of a debit row, IMPORTO1 of a credit row
    QVariant note;      // NOTE
};

// The treasury causal of an entry as its movements take it: the causal with its first line,
// and the classification that line names.
struct TreasuryCausal {
    bool found = false;      // the causal exists and has a line
    QVariant number, name;   // NUMERO, CAUSALE
    QVariant classification; // CLASSIF of the first line
    bool classified = false; // that classification exists in tbTClas
    QVariant classificationName, calcTas, calcVal, calcSpe;
};

// For a statement that reads the treasury causal along with a row of its own: the columns
// (treasuryCausalColumnCount of them, to place last in the select list) and the joins that
// follow a join of tbTCaus under the name "ztc" (tbTCaus ztc).
QString treasuryCausalColumns();
QString treasuryCausalLineJoins();
constexpr int treasuryCausalColumnCount = 8;
// The treasury causal of the columns treasuryCausalColumns() read, from column `first` of the
// row.
TreasuryCausal treasuryCausalOf(const QVariantList &row, int first);

// For a statement of the caller that reads chart accounts (tbPConti) along with rows of its
// own: the bank link of each account (treasuryBankLinkColumnCount columns: its RIFBANCA and
// the bank account it names) and the join, after tbPConti, that they read.
QString treasuryBankLinkColumns();
QString treasuryBankLinkJoin();
constexpr int treasuryBankLinkColumnCount = 20;

// The bank links of chart accounts read by the caller: `accounts` were asked for; `rows` hold
// each found account's code followed by the treasuryBankLinkColumns(), in the chart's order
// (the first row of a code counts). An account asked for and not in `rows` is no bank account.
struct TreasuryBankLinks {
    QStringList accounts;
    QList<QVariantList> rows;
};

// The bank movements window that a posting opens after its commit, on the entry's movements
// (with the bank when given; read-only unless `editable`): a request of the treasury windows
// (core/WindowRequests.h).
using MovementsWindowRequest = void(int numReg, const QString &bankName, const QString &year, bool editable);
inline QString movementsWindowKey()
{
    return QStringLiteral("Settemila");
}

// What the callers may add to the specified arguments.
struct GestTesorOptions {
    // False: the bank movements window is never opened (postings made without a user, such
    // as the demonstration data of the installation).
    bool showWindow = true;
    // The notices of the posting that runs this one in its transaction (null: none).
    PostingNotices *notices = nullptr;
    // The rows, in order, of an entry that the journal posting has just written in this
    // transaction (null: the entry's rows are read from the journal). Such an entry has no
    // movements yet: none is read or deleted before its movements are written, and `rows` is
    // left as it is.
    const QList<TreasuryEntryRow> *newEntryRows = nullptr;
    // The treasury causal, already read by the caller (null: read here). Used only when its
    // number is the entry's CAUSTES.
    const TreasuryCausal *causal = nullptr;
    // The bank links of the entry's accounts, already read by the caller (null: read here);
    // an account it did not ask for is read here.
    const TreasuryBankLinks *bankLinks = nullptr;
};

// `journal`: the connection on the company's CONTABPN; `header`: the journal header
// positioned on the entry (NUMREG, CAUSTES, DARE, DATAREG, DATADOC, NUMCAUS, NUMDOC,
// FATTFORN, NOTE, CAMBIO, VALUTA, NUMDEC, CODICE_CF, NOMINATIVO); `rows`: the entry's rows
// recordset, re-read by a rebuild (in mode 11 and 20 its current row chooses the bank
// shown). `silent` keeps the messages 408 and 409 from being shown (the posting still fails);
// `editable` false shows the window read-only, as does a user without the right of the bank
// movements. `year`: the two-digit suffix, AnnoTab when empty (set here).
// 0 when done (also when nothing was to be done), -1 when the posting failed.
int GestTesor(short mode, db::Connection &journal, const db::RecordsetPtr &header, db::RecordsetPtr &rows, short silent,
              short editable, QString &year, const GestTesorOptions &options = {});
