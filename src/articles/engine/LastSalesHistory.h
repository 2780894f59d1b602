#pragma once
// The history limit of the last sale prices: of the sales of one article to one customer in
// one pricing mode (discount or mark-up) only the five newest stay when the picker lists them.

#include <QtGlobal>

namespace db
{
class Connection;
}

// Deletes the rows of `customer` and `article` sold in the pricing mode `discountMode` beyond
// the five newest. The newest are found by the sale's date, as the list orders them (a date
// that is no date counting as the oldest), then by the row version (olderLastSales). The rows
// go by key in one statement that passes over the rows another connection holds: those stay
// for a later call. The rows of the other mode are neither counted nor touched. Throws the data
// layer's error. The rows deleted.
int trimLastSalesHistory(db::Connection &connection, qlonglong customer, qlonglong article, bool discountMode);
