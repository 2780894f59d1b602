#pragma once
// The checks a quantity typed in the article picker goes through before the row is priced:
// the pack size, the reorder quantity, the minimum invoiceable quantity and the free stock.
// They warn, they never refuse: each broken rule asks the user (through `ask`, which shows
// the catalogue message and returns the Yes), and only a No to the free-stock question stops
// the row.

#include <QList>

#include <functional>

struct QuantityCheckInput {
    double quantity = 0;                 // as typed; 0 is taken as 1
    bool loadSide = false;               // a load causal: the stock grows, so no stock question
    bool production = false;             // causal type "P"
    double available = 0;                // free stock: QUANTITA - IMPEGNATO (of the lot when chosen)
    double minimumStock = 0;             // SCORTA_MIN; below 0 counts as 0
    double pack = 0;                     // QTAPACKC on the load side, QTAPACKS otherwise
    double reorder = 0;                  // QUANT_RIOR
    double minimumInvoiceable = 0;       // MINFATTQTA
    bool checkMinimumInvoiceable = true; // off in the dimension modes (NoFatMlt 3 and 5)
    double tare = 0;                     // subtracted from the quantity for the stock check
    bool secondUnit = false;             // the quantity is in the article's second unit
    double factor = 0;                   // FATTMOLTP: base units per second unit
    bool quietShortage = false;          // option Messaggi on: no question without minimum stock
};

enum class QuantityStop {
    None,          // go on pricing the row
    Refused,       // No to the free-stock question: the focus goes back to the quantity
    MinimumRaised, // the quantity was raised to the minimum invoiceable: not priced this time
};

struct QuantityCheckResult {
    double quantity = 0;      // the quantity after the user's answers
    double checked = 0;       // the quantity compared with the free stock, in base units
    bool beyondStock = false; // vrf2: accepted beyond the free stock
    QuantityStop stop = QuantityStop::None;
};

// Messages asked: 244 (not a whole number of packs; No takes one pack), 245 (below the reorder
// quantity; No takes the reorder quantity), 744 (beyond the free stock).
QuantityCheckResult checkQuantity(const QuantityCheckInput &in, const std::function<bool(int message)> &ask);
