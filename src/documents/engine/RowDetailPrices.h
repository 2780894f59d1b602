#pragma once
// The recalculation of one document or job row from the values its detail window shows: the
// quantity from the multiplying factors, the net unit price, the row amount and its
// VAT-inclusive amount, by the company's row pricing mode (`NoFatMlt`). The window stores
// what comes back into the row.
//
// The currency factor (`VALUTA`) is already contained in the net unit price the window shows:
// it is applied once, when the factor itself changes from its former value to the new one
// (the price is scaled by new / former); any other recalculation keeps the shown price.

#include <optional>

// What leaving a box asks for: 0 after the dimension calculator, 1 the VAT percentage, 2 a
// factor, 3 the currency factor, 4 the unit price, 5 the quantity.
struct RowDetailInput {
    int mode = 5;
    short noFatMlt = 0;
    bool factorsEnabled = false;   // the first factor box can be edited
    std::optional<double> factor1; // blank: none
    std::optional<double> factor2;
    std::optional<double> factor3;
    double quantity = 0;             // as shown
    double unitPrice = 0;            // as shown (PREZZ_SCONT)
    double amount = 0;               // as stored (PREZZ_VEND)
    double currencyFactor = 1;       // VALUTA as shown
    double formerCurrencyFactor = 1; // VALUTA before the box was changed
    double vatRate = 0;              // CODICE_IVA as shown
    int decimals = 2;                // NumDecPrz
};

struct RowDetailResult {
    std::optional<double> quantity;      // QUANTITA, when the factors give it
    double unitPrice = 0;                // PREZZ_SCONT
    double amount = 0;                   // PREZZ_VEND
    double vatInclusive = 0;             // PREZZ_IVATO
    bool clearDiscounts = false;         // SCON_RICAR, SCONTO1, SCONTO2, PREZZ_SCRC := 0
    std::optional<double> purchasePrice; // PREZZ_ACQU := the typed price (mode 4)
};

RowDetailResult rowDetailTotals(const RowDetailInput &in);
