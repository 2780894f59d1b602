#pragma once
// The choices of a sale row's price: which line of the customer's own price list applies,
// which of the article's lists the quantity breaks and the document's list give, and which
// supplier price the quantity reaches. Pure routines over plain values, so that the window
// and the tests share them.

#include <QDate>
#include <QList>

#include <array>
#include <optional>

// A line of the customer's price list (tbListP), in the order the picker reads them: by
// start date, then quantity break.
struct CustomerPriceLine {
    QDate from;                     // DATA1
    QDate to;                       // DATA2; invalid when the line never ends
    std::optional<double> quantity; // QUANTITA; Null is no break, 0 is a set break of nothing
};

// The index of the line that prices `quantity` on `documentDate`, or nothing when the
// customer's list does not apply and the article's lists do. Lines starting after the
// document date and lines whose end date has passed are never applied.
std::optional<int> customerPriceLine(const QList<CustomerPriceLine> &lines, double quantity, const QDate &documentDate);

// The list number (1 to 10; 10 is the list shown as "0") for a sale row: the document's list
// (`documentList`, Null gives list 1), unless a quantity break of the article (QTALIST2 to
// QTALIST9, given as `breaks[n]` for list n, 0 when not set) that the quantity reaches from
// a list up to the document's own moves it on; then the highest list of that run of set
// breaks whose threshold the quantity reaches applies. Nothing when the document's list is
// not a list.
std::optional<int> saleListNumber(std::optional<int> documentList, const std::array<double, 11> &breaks,
                                  double quantity, bool singleList);

// The supplier price row of an article (tbArtForn): the base price and three breaks.
struct SupplierPriceRow {
    double price = 0;               // PREZZ_ACQU
    std::array<double, 3> breaks{}; // ACQ2B, ACQ3B, ACQ4B
    std::array<double, 3> prices{}; // PREZZ_ACQ2, PREZZ_ACQ3, PREZZ_ACQ4
};

// The supplier price the quantity reaches: below the first break (or without one) the base
// price; otherwise the highest break not above the quantity. Nothing when that price is 0
// (the purchase price stays the article's or the lot's).
std::optional<double> supplierBreakPrice(const SupplierPriceRow &row, double quantity);
