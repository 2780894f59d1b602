#pragma once
// The spread of an analytic movement's total over its lines (CalcTot): by percentage when a
// line's "Val. %" was changed, else in proportion to the lines' quantities when a
// "Val. Q.tà" was changed; without a change the lines keep their amounts and the movement
// total is their sum.
//
// Each share is rounded to the decimals of unit prices (`NumDecPrz`) by the largest remainder
// (core/AmountSpread), so that a spread keeps what it spreads and no line turns negative: by
// quantity the movement total T (100 over 1/1/1 gives 33.34, 33.33, 33.33), by percentage
// the rounded T × Σ% / 100 (50 % and 30 % of 1000 give 800; 0.01 over three equal lines
// gives 0.01, 0, 0).

#include <QList>

struct MovementLine {
    double amount = 0;     // PREZZ_VEND
    double percentage = 0; // VALPERC
    double quantity = 0;   // VALQTA
};

struct MovementSpread {
    bool spread = false;   // the lines' amounts were recomputed
    QList<double> amounts; // every line's amount afterwards, in line order
    double total = 0;      // the movement total: the sum of the amounts
};

// `total`: the movement's TOTXXX before the run; `byPercentage`, `byQuantity`: the flags of
// the changed cells. A quantity spread whose quantities add up to 0 does not run.
MovementSpread spreadMovementTotal(double total, const QList<MovementLine> &lines, bool byPercentage, bool byQuantity,
                                   int decimals);
