#pragma once
// The purchase prices of an article per supplier (tbArtForn of ARTICOLI): the net price of
// each of the four quantity breaks (the list price less three cascaded discounts), the
// rule that the quantity thresholds rise with the break, and the article's preferred
// supplier row.

#include "platform/db/Recordset.h"

#include <QString>
#include <QVariant>

namespace db
{
class Connection;
}

// The fields of break `level` (1 to 4): list price, three discounts, net price, threshold
// (empty for break 1, which applies from any quantity).
struct SupplierBreakFields {
    QString list, discount1, discount2, discount3, net, threshold;
};
SupplierBreakFields supplierBreakFields(int level);

// The list price less each discount in turn, each a percentage of the running value; only
// the result is rounded, to `decimals`.
double supplierNetPrice(double list, double discount1, double discount2, double discount3, int decimals);

// The catalogue message that refuses `value` as the threshold of break `level` (2 to 4)
// beside the row's other thresholds, or 0 when it is accepted: 263 for a second threshold
// above a non-zero third, 264 for a third above a non-zero fourth or, when above 0, not
// above the second, 265 for a fourth above 0 and below the third.
int supplierThresholdMessage(int level, double value, double acq2, double acq3, double acq4);

// Ricalcola: recomputes the net price of break `level` of the recordset's current row.
// Break 1 also dates the row (DATA, the working date); breaks 2 to 4 set DATA1 to the
// working date text in the installation's order ("dd-mm-yy", "mm-dd-yy" month first), as the
// row's date boxes store it, and clear the list price of every break whose threshold
// is 0. The row is changed in the recordset; the caller writes it.
void Ricalcola(db::Recordset &row, int level, const QDate &workingDate, int decimals);

// The article's preferred supplier becomes the row `sqz`: "x" on it, " " on the article's
// other rows, in one transaction. False when the row is not the article's or a row is held.
bool setPreferredSupplier(db::Connection &connection, const QVariant &article, const QVariant &sqz);
