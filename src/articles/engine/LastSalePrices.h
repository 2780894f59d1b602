#pragma once
// Last sale prices (tbUltVend of ARTICOLI): the price at which an article was sold to a
// customer, with its list price, discounts or mark-up, factors, quantity, variants and
// document, at most five rows per customer and article, the newest by their dates.

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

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
    QString date; // "dd-mm-yy" ("mm-dd-yy" month first): lastSaleDateOf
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

// The date a last sale keeps, "dd-mm-yy" ("mm-dd-yy" on a month-first installation), of a date
// text as stored or typed (the document's DATA, the working date), read in the installation's
// order; "" for a text that is no date. Every writer of a last sale dates it here.
QString lastSaleDateOf(const QString &dateText);

// How many last sales a customer and article keep.
inline constexpr int lastSalesKept = 5;

// The sale's date of a tbUltVend row as a statement reads it, for the order and the date range
// of the lists and the trims: DATA converted with the installation's date style, the year's
// part `yearLength` characters long. After a statement's FROM (a filter, a sort) a DATA that is
// no date (blank, Null, or one an earlier version wrote in the other order) is no date there,
// never an error: it is outside every date range and sorts before every date, as the oldest.
// Every row written now carries its date, so a row without one was written before them.
QString lastSaleDateExpression(int yearLength = 2);

// The keys (SQZ) of the rows of `customer` and `article` beyond the five newest: newest by the
// sale's date (lastSaleDateExpression), then by the row version; of one pricing mode when
// `discountMode` is given, else of both. `prefix` as for ElabUltPVend. Throws the data layer's
// error.
QVariantList olderLastSales(db::Connection &connection, qlonglong customer, qlonglong article,
                            std::optional<bool> discountMode, const QString &prefix = QString());

// Records `sale` on `connection` (ARTICOLI): mode 2 adds a row and deletes the rows beyond the
// five newest of the customer and article (olderLastSales); mode 1 rewrites the last row
// written (a new one when there is none). The list price is rounded to the price decimals.
// Inside the caller's transaction when it has one (the posting's), else in one of its own. A
// row held by another connection fails at once with the lock box naming the holder; any other
// error shows the error box. 0 success, -1 failure. `prefix` names ARTICOLI's catalogue
// ("ARTICOLI.dbo.") when `connection` is on another one.
int ElabUltPVend(db::Connection &connection, int mode, const LastSale &sale, const QString &prefix = QString());

// The duplicate purge: of the rows of one customer and article whose final prices are equal
// once rounded to `decimals`, only the newest stays. Stored prices are never rewritten. One
// transaction; throws the data layer's error (a held row: the lock conflict). The rows deleted.
int purgeRepeatedLastSales(db::Connection &connection, int decimals);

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
