#pragma once
// Moving a customer's, supplier's or agent's master data into other records: the caller's
// record (ElabDatiAnagr), the head of an accounting entry (ElabDatiPN); clearing a party
// from a record (CancDatiCF); and the short column list with which windows open a party
// master for the party search (CFApreMin).
//
// The fillers write into the current row of a recordset that the caller has already
// positioned (a new row or a locked one) and leave saving it to the caller, except in
// mode 2 of ElabDatiAnagr, which appends the row first and writes it at the end.

#include "platform/db/Recordset.h"

#include <QString>

// Copies the party's code, name and the commercial fields the caller code asks for from
// the current row of `source` (a tbClienti, tbFornitori or tbAgenti row) into `destination`.
// `callerCode` is compared as a number, and by its first three characters for "603…";
// `kind` is the party kind ("C", "F" …); `cardNumber` is written for caller code 600 only.
// Errors end the copy in the error box ("Sect. ElabDatiAnagr()"); what was written stays.
void ElabDatiAnagr(const QString &callerCode, const QString &kind, short mode, const db::RecordsetPtr &destination,
                   const db::RecordsetPtr &source, const QString &cardNumber);

// Copies a party into the head of an accounting entry: payment terms, VAT, currency (looked
// up on the connection of `currencies`), agents for customers, foreign, open-items and
// withholding flags, the Intrastat causal, and the withholding-tax defaults of the company
// for a party subject to withholding.
void ElabDatiPN(const QString &kind, const db::RecordsetPtr &destination, const db::RecordsetPtr &source,
                const db::RecordsetPtr &currencies);

// Clears the party of a record: `CODICE_CF` + suffix to 0, `NOMIN_CF` + suffix to empty
// (unless it holds the occasional-customer word, message 974) and, with `clearAddress`,
// the address fields + suffix. With `ask`, message 230 is asked first and No changes nothing.
void CancDatiCF(const db::RecordsetPtr &recordset, const QString &suffix, bool clearAddress, bool ask);

// The statement with which a window opens the party master `table` for the party search:
// the base columns of the table, `extraColumns`, the payment and VAT columns when the first
// flag character is "1", the price columns when the second is "1", and " FROM " + table.
// With the options FastExe and QrySelCF both on the list opens empty ("SELECT TOP(0)…").
// `extraColumns` is left holding the statement.
QString CFApreMin(QString &extraColumns, const QString &flags, const QString &table);
