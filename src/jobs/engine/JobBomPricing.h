#pragma once
// The price of a bill-of-materials component in a job (ElabPrezz): by the job's price mode,
// either the article's price of the job's price list less three discounts, or its cost (the
// stock's purchase price, else its base price) plus the list's mark-up.

#include <QString>
#include <QVariant>
#include <functional>

// The price-list columns of tbArticoli a price mode reads, as a column list to append to a
// select list: ", PREZZ_VEN<n>, SCONTO<n>, SCONTO<second>, SCONTO<third>" for list less
// discounts, ", RICARICO<m>" for cost plus mark-up. `list`: the job's PREZZ_LIST (1 when Null).
QString bomPriceColumns(bool listLessDiscounts, int list);

struct BomPrice {
    double base = 0;   // PREZZ_ACQU of the line
    double first = 0;  // SCON_RICAR: the first discount or the mark-up
    double second = 0; // SCONTO1 (list less discounts only)
    double third = 0;  // SCONTO2 (list less discounts only)
    double price = 0;  // the unit price
};

// The price of the article whose columns `field` reads (Null for a column it lacks).
// `stockPurchasePrice`: the purchase price of the article's first stock row, when it has one
// (cost plus mark-up only).
BomPrice bomArticlePrice(bool listLessDiscounts, int list, const std::function<QVariant(const QString &)> &field,
                         const QVariant &stockPurchasePrice);

// The job's price list number: PREZZ_LIST as a whole number, 1 when Null or blank.
int bomPriceList(const QVariant &prezzList);
