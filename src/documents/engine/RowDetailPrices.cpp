/*
 * Recalculates a row in a fixed order: quantity from the factors, then unit price, amount and
 * VAT-inclusive amount, each built on the rounded result before it. Mode 1 leaves out the first
 * steps and works on the stored amount, unless noFatMlt is 4.
 */
#include "documents/engine/RowDetailPrices.h"

#include "core/Rounding.h"
#include "documents/engine/VatAmounts.h"

RowDetailResult rowDetailTotals(const RowDetailInput &in)
{
    RowDetailResult out;
    out.unitPrice = in.unitPrice;
    out.amount = in.amount;
    const int m = in.mode;
    if (m == 0 || m == 4) {
        out.clearDiscounts = true;
        if (m == 4)
            out.purchasePrice = in.unitPrice;
    }
    double quantity = in.quantity;
    if ((m == 0 || m == 2 || m == 4 || m == 5) && in.noFatMlt != 4 && in.noFatMlt != 6 && in.factorsEnabled) {
        // A blank factor is passed over, and the shown quantity counts only while factor1 is
        // blank: factors 2 and 3 give 6 whatever the quantity, a blank and 3 with quantity 4 give
        // 12.
        std::optional<double> q;
        if (in.factor1)
            q = *in.factor1;
        if (in.factor2)
            q = q.value_or(quantity) * *in.factor2;
        if (in.noFatMlt != 3 && in.factor3)
            q = q.value_or(quantity) * *in.factor3;
        if (q) {
            quantity = ArrotDec(*q, in.decimals);
            out.quantity = quantity;
        }
    }
    if (m == 0 || m == 2 || m == 3 || m == 4 || m == 5) {
        double price = in.unitPrice;
        if (m == 3 && in.formerCurrencyFactor != 0 && in.currencyFactor != in.formerCurrencyFactor)
            price = price * in.currencyFactor / in.formerCurrencyFactor;
        out.unitPrice = ArrotDec(price, in.decimals);
        if (in.noFatMlt == 6 && in.factor1)
            out.unitPrice = ArrotDec(*in.factor1 * out.unitPrice, in.decimals);
        if (in.noFatMlt != 4)
            out.amount = ArrotDec(out.unitPrice * quantity, in.decimals);
    }
    // With noFatMlt 4 the quantity plays no part, and a blank factor1 makes the amount 0.
    if (in.noFatMlt == 4)
        out.amount = ArrotDec(out.unitPrice * in.factor1.value_or(0), in.decimals);
    out.vatInclusive = CalcTotIvato(0, out.amount, in.vatRate, in.decimals);
    return out;
}
