#pragma once
// The payment-term engine: a document's, a job's or a journal entry's payment term turned
// into its payment schedule. The schedule written for the same document before is deleted
// and the amount is split into instalments with their due dates, one row each:
//   - customer documents ("10" invoice, "13" accompanying invoice, "14" credit note, "33"
//     receipt, "38" self-invoice) into tbSosp, supplier documents into tbSospA (ANNI), and
//     the first five instalments into the document's slots SCADTOT1…5 / SCADDAT1…5;
//   - a journal entry's open items ("1001", rewritten to "1000") into tbPartite (ANNI);
//   - a job's instalments ("3000") into the job schedule recordset the caller hands over.
// "301" … "306" are "10", "11", "14", "13", "33", "38" without exchange rate, deductions and
// document slots; "1002" is "1001" with the self-invoice mark in FLAG5 and the document's
// slots left alone.
//
// The purge and every instalment row are one transaction: the caller's when its schedule
// connection (or, for entries and jobs, the target's connection) already has one, else one
// of the routine's own, begun after the questions. A row held by another workstation (the
// lock box names the holder) or a failing write rolls the routine's own transaction back, so
// the old schedule stays whole; in the caller's transaction the routine answers -1 and the
// caller rolls back.

#include "core/DataAccess.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>
#include <functional>

// What the callers may add to the eighteen arguments.
struct CalcPgOptions {
    // A connection on the company's ANNI whose open transaction the schedule joins.
    ConnectionPtr scheduleConnection;
    // Put before the schedule tables' names (tbPartite, tbSosp, tbSospA) when
    // `scheduleConnection` is on another catalogue than ANNI: ANNI's cross-catalogue prefix.
    QString scheduleCatalogue;
    // Called before each instalment row is written (1, 2, …); an exception thrown here fails
    // the run as a failing write would.
    std::function<void(int instalment)> beforeInstalment;
    // The caller has already asked the user about the document's payment code that names no
    // term (its question holds message 208): the run does not tell it a second time.
    bool missingTermAsked = false;
};

// Whether the payment terms (tbPagam of VARIE) have the term `code`; 0 is a term only when
// the table has a row 0.
bool paymentTermExists(qint32 code);

// The eighteen by-reference arguments, in order (see the header comment for the kinds):
// kind code; number (document NUMERO, the entry's NUMREG, 0 from the job window); date text
// (start of the count, stored); party code (kind "1001": the document number); party name
// (kind "1001": the side "D"/"A" of the party's journal line); payment code (0 when a
// document's code has no term); second code (documents: the previous payment code; "1001":
// the party code, negative for a supplier); type text (documents: the previous TIPO; "1001":
// the causal's description); amount (in: total to schedule; out: the amount scheduled); VAT
// total (in/out); TOTIND figure (Null or 0: not given); target recordset; source recordset;
// causal number ("1001" only); protocol number; no-questions flag (in/out); unpaid flag;
// purchase flag (2 for a purchase).
//
// 0 when the schedule was written, or nothing was to be written; -1 after an error or a
// refused recalculation (the boxes have told the user).
int CalcPg(QString &Tipo, qint32 &Numero, QString &DataDoc, qint32 &CodiceCF, QString &NominCF, qint32 &CodicePag,
           qint32 &Codice2, QString &TipoPag, double &Importo, double &Iva, QVariant &TotInd, db::RecordsetPtr &Dest,
           db::RecordsetPtr &Origine, double &NumCaus, QVariant &NumProt, short &NoDomande, short &Insoluto,
           short &Acquisto, const CalcPgOptions &options = {});

// Whether the open items of the journal entry `numReg` of `year` already written are settled or
// paid (the first item tells): the run then asks message 211 before it writes them again.
// `tables`: the prefix of tbPartite, as scheduleCatalogue.
bool journalOpenItemsSettled(db::Connection &schedule, const QString &tables, qint32 numReg, int year);
// Deletes the open items of the journal entry `numReg` of `year` (those the run wrote for it),
// on `schedule` in its transaction: an entry that is removed takes them with it.
void deleteJournalOpenItems(db::Connection &schedule, const QString &tables, qint32 numReg, int year);

// The open-item number of a document: the last two characters of its date text, "/", and the
// number right-aligned in six digits ("15032024", 123 → "24/000123").
QString numeroPartita(const QString &dateText, qint32 number);
