#pragma once
// Reservations of stock batches (tbSituaz0 of ARTICOLI): quantities of a batch of
// tbSituaz<w> committed to a customer order ("C") or expected from a supplier order ("F"),
// one row per warehouse suffix, article, batch, kind and document. Every posting that adds
// to, takes from, re-dates or deletes them goes through BlockDB0.

#include <QString>

namespace db
{
class Connection;
}

// Adds `quantity` (signed) to the reservation of article `article`, batch `batch` (0: every
// batch of the warehouse), kind `kind` ("C", "F"; "C1" re-dates the kind-C reservation to
// `deliveryDate`) and document `document`, on `connection` (ARTICOLI), inside the caller's
// transaction when it has one, else in a transaction of its own. Inside the caller's
// transaction (a posting) every failure, a reservation held elsewhere included, is thrown to
// the caller, which rolls the whole posting back; the delete then skips no row.
//   - quantity 0 deletes the article's reservations of the batch (of the warehouse when no
//     batch is given), whatever their kind and document;
//   - taking more than is reserved leaves nothing: the row is deleted at 0;
//   - taking from a reservation that does not exist changes nothing.
// `deliveryDate` is ddmmyy or ddmmyyyy, day first; empty: the working date. A reservation
// held by another connection fails at once with the lock box naming its holder (the
// transaction is rolled back); any other error shows the error box. 0 success, -1 failure.
// `prefix` names ARTICOLI's catalogue ("ARTICOLI.dbo.") when `connection` is on another one.
int BlockDB0(const QString &suffix, long article, long batch, const QString &kind, long document,
             const QString &deliveryDate, db::Connection &connection, double quantity,
             const QString &prefix = QString());
