#pragma once
// The jobs with their lines of the BI extractions (RIFBI 15): every line of the jobs of a year
// with its job's header, the line's state as a word of vocabulary 250 and, through the row's
// extra joins (PAR_SQL1), the customer order the line comes from.

#include "monitor/engine/BiExtraction.h"

namespace bi
{

short ElabOpt15(BiRun &run);

// The row's extra joins: JOIN clauses only (INNER, LEFT, RIGHT, FULL, OUTER, JOIN, ON, AND,
// OR, NOT, IS, NULL, AS, names, numbers, quoted texts, comparisons and parentheses). Empty
// when they are, else the first word or character that is not.
QString refusedInJoinClauses(const QString &joins);

} // namespace bi
