/*
 * Ties extraction numbers to the functions that carry them out, each paired with its name as text,
 * so that a caller can look up a routine by number instead of branching on it.
 */
#include "monitor/engine/BiExtraction.h"

#include "monitor/engine/BiAlternativeCodes.h"
#include "monitor/engine/BiArticleSuppliers.h"
#include "monitor/engine/BiBankRegister.h"
#include "monitor/engine/BiBatchPrices.h"
#include "monitor/engine/BiCategorySales.h"
#include "monitor/engine/BiCustomerNotes.h"
#include "monitor/engine/BiFirstPrices.h"
#include "monitor/engine/BiJobArticles.h"
#include "monitor/engine/BiJobs.h"
#include "monitor/engine/BiOpenOrders.h"
#include "monitor/engine/BiOrderBatches.h"
#include "monitor/engine/BiSalesLines.h"
#include "monitor/engine/BiSpecialPrices.h"

namespace bi
{

// Builds a new map on each call, so a caller may change its copy freely. The map sorts by number,
// so the order of the entries here has no effect. Numbers must be unique: a repeated one is
// dropped without an error and the first entry stays. A new routine needs its header included
// above and an entry whose text and function agree, as nothing checks one against the other.
std::map<int, BiRoutineEntry> builtInBiRoutines()
{
    // The sales, bank-register, order, price, customer and job extractions add their
    // routines here, by RIFBI (1 and 13 share ElabOpt1_13, 7 and 8 ElabOpt7_8).
    return {
        {1, {QStringLiteral("ElabOpt1_13"), ElabOpt1_13}}, {4, {QStringLiteral("ElabOpt4"), ElabOpt4}},
        {9, {QStringLiteral("ElabOpt9"), ElabOpt9}},       {10, {QStringLiteral("ElabOpt10"), ElabOpt10}},
        {12, {QStringLiteral("ElabOpt12"), ElabOpt12}},    {100, {QStringLiteral("ElabOpt100"), ElabOpt100}},
        {2, {QStringLiteral("ElabOpt2"), ElabOpt2}},       {3, {QStringLiteral("ElabOpt3"), ElabOpt3}},
        {5, {QStringLiteral("ElabOpt5"), ElabOpt5}},       {6, {QStringLiteral("ElabOpt6"), ElabOpt6}},
        {7, {QStringLiteral("ElabOpt7_8"), ElabOpt7_8}},   {8, {QStringLiteral("ElabOpt7_8"), ElabOpt7_8}},
        {11, {QStringLiteral("ElabOpt11"), ElabOpt11}},    {13, {QStringLiteral("ElabOpt1_13"), ElabOpt1_13}},
        {14, {QStringLiteral("ElabOpt14"), ElabOpt14}},    {15, {QStringLiteral("ElabOpt15"), ElabOpt15}},
    };
}

} // namespace bi
