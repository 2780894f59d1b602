/*
 * Turns an invoice's VAT rows into the amounts of its register row in one pass without reading or
 * writing any data. The rows are first summed by kind of VAT, then come the contribution, the VAT,
 * the totals and last the withholding. Each step uses the rounded results of the earlier ones, so
 * their order matters.
 */
#include "accounting/engine/GestRitCalc.h"

#include "core/Rounding.h"

WithholdingAmounts withholdingOfInvoice(const std::vector<WithholdingVatRow> &vatRows, const WithholdingCausal &causal,
                                        double rowPercImp, double rowPercRit)
{
    // The taxable amounts by kind of VAT: ordinary rates (below 3), exempt (3), out of scope (4).
    double taxable = 0, vat = 0, exempt = 0, outOfScope = 0;
    for (const WithholdingVatRow &row : vatRows) {
        // An unknown code is skipped before the test below 3, which -1 would otherwise pass as an
        // ordinary rate.
        if (row.tipoIva < 0)
            continue;
        if (row.tipoIva < 3 && row.iva >= 0) {
            taxable += row.imponibile;
            vat += row.iva;
        } else if (row.tipoIva == 3) {
            exempt += row.imponibile;
        } else if (row.tipoIva == 4) {
            outOfScope += row.imponibile;
        }
    }
    taxable = ArrotDec(taxable);
    vat = ArrotDec(vat);
    exempt = ArrotDec(exempt);
    outOfScope = ArrotDec(outOfScope);

    WithholdingAmounts a;
    a.totA = taxable;
    a.totC = exempt;
    a.totG = outOfScope;

    // The pension-fund contribution: on the base, and on the expenses when they bear it.
    double onBase = 0, onExpenses = 0;
    if (causal.percCassa > 0) {
        // With a rate of 4, a taxable 1000 and nothing exempt, the contribution is 40.
        onBase = causal.percCassa * (taxable + exempt) / 100;
        if (causal.soggCass)
            onExpenses = causal.percCassa * outOfScope / 100;
    }
    a.totB = ArrotDec(onBase + onExpenses);

    // The VAT: a contribution subject to VAT restates the VAT of base and contribution.
    double added = 0;
    if (a.totB > 0) {
        if (causal.soggIva) {
            // The summed VAT is dropped, since the new figure covers base and contribution
            // together: 22% of 1000 + 40 gives 228.80.
            vat = 0;
            added = causal.codIva * (a.totA + a.totB) / 100;
        } else {
            added = causal.codIvaNon * a.totB / 100;
        }
    }
    if (a.totG > 0)
        added += causal.codIvaSp * a.totG / 100;
    a.totD = ArrotDec(vat + ArrotDec(added));

    a.totE = ArrotDec(a.totA + a.totC + a.totD + a.totB + a.totG);
    a.totF = ArrotDec(taxable + exempt + a.totB + a.totG);
    // Only the part on the base is left out of the withholding base; a contribution on the
    // expenses stays in it through TOTB.
    a.totH = causal.soggRit ? 0 : onBase;

    const double share = rowPercImp != 0 && rowPercImp != 100 ? rowPercImp : causal.percImp;
    const double expenses = causal.soggRitSp ? a.totG : 0;
    a.totI = ArrotDec(share * (taxable + a.totB + exempt - a.totH + expenses) / 100);
    const double rate = rowPercRit > 0 ? rowPercRit : causal.percRit;
    a.totL = ArrotDec(rate * a.totI / 100);
    a.sommaPag = ArrotDec(a.totE - a.totL);
    return a;
}
