#pragma once
// The sales lines of a range of years: by customer, agent and category (BI extraction 1), with
// their costs (13) and by sub-category (12): the invoice tables of each year from Combo3 to
// Combo4, first the sales invoices ("FV"), then the accompanying ones ("AC") when ticked,
// pasted one below the other from the row of XX1.

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt1_13(BiRun &run);
short ElabOpt12(BiRun &run);

// The statement of extraction 13 on the invoice tables of suffix `s` (kind and two-digit
// year) for year `year`; `articles` is the company's ARTICOLI catalogue.
QString salesLinesWithCostsStatement(const QString &s, int year, const QString &articles);

} // namespace bi
