#pragma once
// The tool "Scarica" of a list window: deletes a range of its documents at once.
// SelPeriodoMov asks the range in the two-value dialog (numbers, or with the text "*" a
// period) and hands it to EseScarr, which deletes document by document through the list
// data control of the caller window, found in `Finestre` by the kind's key.
//
// Kinds served here: 203, the customers' loyalty cards ("Duecentotre", tbTess by SQZ), and
// 24 ("Ventiquatt", tbAMov by CODICE); neither has dependent rows and both may always go.
// Kind 6001, the analytic movements ("Seimilauno", tbMov<yy> by NUMERO with their lines),
// deletes each movement of the range as the window's "Cancella" does: lines and header in
// one transaction, movements posted from the journal (but for the SERVICE user) and those
// another user holds left in place; the end says how many went and which numbers stayed.
// Quotes (5), customer orders (6) and supplier orders (7) go document by document through
// the table of documents/engine/DocumentRangePurge: rows, attachment rows and header of one
// document in one transaction; a document its state forbids is reported with message 256 and
// its number, one another user holds is kept whole and named at the end with the counts. The
// owned attachment files go after each document's commit. Kinds 2 and 602 are refused by name
// (their range cannot be formed); the kinds whose tables this system lacks (401, 402, 403,
// 2003, 4000) answer message 483.

#include <QString>

namespace ui
{
class DataControl;
}

// Message 4 when `list` has no rows; otherwise asks the range (caption message 845). With a
// kind below 1 `text` receives the range as "first+second" and nothing is deleted.
void SelPeriodoMov(short kind, QString &text, ui::DataControl *list);

// Deletes the documents of the kind numbered from `first` to `last`, one by one; `first` is
// advanced as the run goes. A first number that does not exist stops at once (message 8);
// the end of the range says message 43; a run stopped inside the range, message 1572.
void EseScarr(short kind, long &first, long last, short commitments);
