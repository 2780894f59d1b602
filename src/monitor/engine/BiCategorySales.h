#pragma once
// The sales of a date range by article category (BI extraction 4): the invoice lines of one
// year's tables, the accompanying invoices' when ticked, else the sales invoices', with the
// three category names of their article.

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt4(BiRun &run);

} // namespace bi
