#pragma once
// Budget against actual ("Analisi Budget"): per analytic account and centre, the actual
// amounts of a period against the budget rows of `tbXBudget`, with the difference and the
// deviation in percent, totals per account and per group of accounts (their first four
// characters). Variant 1 by account and centre and 3 by account read the year's movement
// lines of CONTABPN; variant 2 the year's job lines of COMMESSE, by account and centre.
//
// The actual lines and the budget rows come in one statement, a UNION ALL across the two
// catalogues (`CAT.dbo.table`, the catalogues named through NomeDbDitta), each side summed
// per account, centre, marker and kind in the database. A row is actual when its marker
// `XYZ` is "C" or "M", budget otherwise; a cost (`TIPOCONTO` 1) counts negated.

#include "analytics/engine/AnalysisPages.h"

// The classification of one source row: its amount signed and whether it is actual.
struct BudgetClassification {
    double amount = 0;
    bool actual = false;
};
BudgetClassification classifyBudgetRow(const QVariant &marker, const QVariant &kind, double amount);

// The source statement of a variant, for the catalogues of the current company; its values
// are `budgetStatementValues`.
QString budgetStatement(const AnalysisRun &run);
QVariantList budgetStatementValues(const AnalysisRun &run);

AnalysisPages budgetAgainstActualPages(const AnalysisRun &run);

// The row after which an account's total starts a new page.
constexpr int budgetLastRow = 49;
