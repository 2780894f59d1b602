#pragma once
// The stock load of an article in a warehouse: its batches (tbSituaz<w>), their commitment and
// supplier-order lines (tbSituaz0) and the article's production commitments (tbImpProd), with
// the checks a typed cell passes, the deletes that run as one whole and the rewrite of the
// warehouse totals (tbArt<w>) from the batches.

#include <QString>
#include <optional>

namespace db
{
class Connection;
}

// The grids of the stock-load window, for the checks of a typed cell.
enum class StockLoadGrid { Batches, Lines, Production, Components };

// What becomes of a typed cell: refused (the previous value stays), or stored as typed or as
// `stored` when set; `message` (with `messageTail`) is shown first when not 0.
struct StockCellVerdict {
    bool refused = false;
    std::optional<QString> stored;
    int message = 0;
    QString messageTail;
    // The components' variants ask first (catalogue message 3); No refuses the edit.
    bool askFirst = false;
};

// The check of `typed` in the column of `field` of `grid`. Dates must be 8 characters
// ("dd-mm-yy"; "mm-dd-yy" on a US installation) and a real date in the installation's order.
// Empty or zero quantities become "0" (a line's quantity "1"), a currency "1"; variants are
// cut to 15 characters; a line's kind must be "C" or "F", a production commitment's "L" or
// "C" in any case. The production commitment's launch, customer order and quantity keep a
// typed number: only empty or zero input becomes "0".
StockCellVerdict checkStockCell(StockLoadGrid grid, const QString &field, const QString &typed);

// The totals of an article in a warehouse as its batches (and production commitments) make them.
struct StockLoadTotals {
    double quantity = 0;
    double ordered = 0;
    double committed = 0;
    // Only when the production commitments were read.
    std::optional<double> production;
};

// The sums over the article's batches in warehouse `suffix` and, when `withProduction`, over
// its production commitments.
StockLoadTotals sumStockLoad(db::Connection &connection, const QString &suffix, qlonglong article, bool withProduction);

// The free stock of one variant of an article in warehouse `suffix`: the sum of QUANTITA less
// the sum of IMPEGNATO over its batches whose VAR is `variant` (when not empty) and whose VAR1
// is `variant1` (when not empty); 0 when no batch matches.
double variantFreeStock(db::Connection &connection, const QString &suffix, qlonglong article, const QString &variant,
                        const QString &variant1);

// Rewrites the article's row of tbArt<suffix> with `totals` when any of them differs from what
// is stored (the production total only when given). True when it wrote; false when nothing
// differed or the row does not exist. Throws the data layer's error.
bool writeStockTotals(db::Connection &connection, const QString &suffix, qlonglong article,
                      const StockLoadTotals &totals);

// Deletes batch `batch` of warehouse `suffix` with its lines of the same warehouse, in one
// transaction: a row held by another connection fails it whole and leaves batch and lines.
// Throws the data layer's error.
void deleteStockBatch(db::Connection &connection, const QString &suffix, qlonglong batch);

// Deletes one line of a batch (tbSituaz0 by SQZ1) or one production commitment (tbImpProd by
// SQZ). Throws the data layer's error.
void deleteStockLine(db::Connection &connection, qlonglong line);
void deleteProductionCommitment(db::Connection &connection, qlonglong key);
