#pragma once
// The analytic balance ("Analisi Bilanci"): the actual analytic costs and revenues of a
// period, by centre and account (variant 1, the year's movement lines of CONTABPN), by job
// (variant 2, the year's job lines of COMMESSE, which ignore W) or by account alone
// (variant 3), each group on pages of its own: the revenue section, then the cost section
// with its subtotals by specific cost class and by cost type, the section totals and the
// result, profit ("   (Utile)") above 0 and loss (" (Perdita)") otherwise.
//
// The statement sums the lines per account and class in the database; the group's totals
// are computed once, and its section totals and result are printed once, at the group's
// end. A group longer than a page goes on under a new header (the test follows each account
// line). "Livelli da esplodere" 1 to 3 prints the codes up to 2, 4 or 6 characters: each
// 4- and 2-character prefix gets a line after its last account, with its chart description,
// its accounts' sum and that sum's share of the section total.
//
// An account missing from the chart shows message 659 with its code; it gets no line and
// its section starts again, with its title, from the next account.

#include "analytics/engine/AnalysisPages.h"

// The class subtotal kinds: 1 to 5 SPECIFCOSTO, 11 and 12 TIPOCOSTO.
struct BalanceClassTotals {
    double byClass[5] = {0, 0, 0, 0, 0};
    double byType[2] = {0, 0};
};

// The subtotal line of a kind, on the next row, when that class's total is above 0.
void ElabBil(short kind, AnalysisCellWriter &out, const BalanceClassTotals &totals);

// The pages of the balance.
AnalysisPages analyticBalancePages(const AnalysisRun &run);

// The row below which the accounts of a page are written.
constexpr int balanceLastRow = 50;
