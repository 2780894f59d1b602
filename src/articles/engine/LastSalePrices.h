#pragma once
// Last sale prices (tbUltVend of ARTICOLI): the price at which an article was sold to a
// customer, with its list price, discounts or mark-up, factors, quantity, variants and
// document, at most five rows per customer and article, the newest by their row version.

#include <QList>
#include <QString>
#include <QVariant>

namespace db
{
class Connection;
}

// One sale as the picker records it.
struct LastSale {
    qlonglong article = 0;
    qlonglong customer = 0;
    double listPrice = 0;
    double firstDiscountOrMarkup = 0;
    QVariant secondDiscount, thirdDiscount;
    QVariant factor1, factor2, factor3;
    double finalPrice = 0;
    double purchasePrice = 0;
    bool discountRow = true;
    QString date; // "dd-mm-yy" ("mm-dd-yy" month first: dashedStoredDateText)
    double quantity = 0;
    QString documentKind;
    QVariant documentNumber;
    QVariant paymentCode;
    QString currency;
    double exchange = 1;
    QString alternativeCode;
    QString note;
    QString variant1, variant2;
    QString user;
};

// How many last sales a customer and article keep.
inline constexpr int lastSalesKept = 5;

// Records `sale` on `connection` (ARTICOLI): mode 2 adds a row and deletes the oldest beyond
// the five newest of the customer and article; mode 1 rewrites the newest row (a new one when
// there is none). The list price is rounded to the price decimals. Inside the caller's
// transaction when it has one (the posting's), else in one of its own. A row held by another
// connection fails at once with the lock box naming the holder; any other error shows the
// error box. 0 success, -1 failure. `prefix` names ARTICOLI's catalogue ("ARTICOLI.dbo.") when
// `connection` is on another one.
int ElabUltPVend(db::Connection &connection, int mode, const LastSale &sale, const QString &prefix = QString());

// The duplicate purge: of the rows of one customer and article whose final prices are equal
// once rounded to `decimals`, only the newest stays. Stored prices are never rewritten. One
// transaction; throws the data layer's error (a held row: the lock conflict). The rows deleted.
int purgeRepeatedLastSales(db::Connection &connection, int decimals);

// Deletes the rows of a customer and article beyond the five newest, in one transaction (a row
// held by another connection fails it whole; throws the data layer's error). The rows deleted.
int keepNewestLastSales(db::Connection &connection, qlonglong customer, qlonglong article);

// Deletes the rows of `keys` (SQZ) in one transaction: all of them or, on a failure (a row
// held by another connection), none; throws the data layer's error.
void deleteLastSales(db::Connection &connection, const QList<qlonglong> &keys);

// Writes a corrected row (list price, first discount or mark-up, second and third discounts,
// factors, final price, quantity) by its key; a row held by another connection fails with the
// lock conflict. Throws the data layer's error.
void updateLastSalePrices(db::Connection &connection, qlonglong key, const QVariantList &prices);

// The total of a last-sale row after a price edit: the list price × exchange less the discounts
// (a discount row; the second and third only when set) or plus the mark-up, times every factor
// above 0, rounded to `decimals`.
double lastSaleTotal(double listPrice, double exchange, bool discountRow, double first, double second, double third,
                     double factor1, double factor2, double factor3, int decimals);
