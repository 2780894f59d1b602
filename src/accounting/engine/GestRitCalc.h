#pragma once
// The withholding-tax arithmetic of a supplier's invoice: from the invoice's VAT rows and the
// withholding causal, the amounts of its register row (taxable base, pension-fund
// contribution, VAT, out-of-scope expenses, withholding base, withholding, net to pay).

#include <QString>
#include <QVariant>
#include <vector>

// A withholding causal of tbRitAcc (CONTAB).
struct WithholdingCausal {
    int numero = 0;         // NUMERO
    double percRit = 0;     // PERCRIT: withholding rate
    double percImp = 0;     // PERCIMP: share of the base subject to withholding
    QVariant codTrib;       // CODTRIB
    double percCassa = 0;   // PERCCASSA: pension-fund contribution rate (0: none)
    bool soggCass = false;  // the out-of-scope expenses bear the contribution
    bool soggIva = false;   // the contribution is subject to VAT
    bool soggRit = false;   // the contribution is subject to withholding
    bool soggRitSp = false; // the out-of-scope expenses are subject to withholding
    double codIva = 0;      // CODIVA: VAT rate of a contribution subject to VAT
    int codIva1 = 0;        // CODIVA1: its VAT code
    double codIvaNon = 0;   // CODIVANON: VAT rate of a contribution not subject to VAT
    int codIvaNon1 = 0;     // CODIVANON1: its VAT code
    double codIvaSp = 0;    // CODIVASP: VAT rate of the expenses
    int codIvaSp1 = 0;      // CODIVASP1: its VAT code
    QString contoComp;      // CONTOCOMP: account credited with the withholding
    QString contoSpes;      // CONTOSPES: account debited with the expenses
};

// One VAT row of the invoice; `tipoIva` is the TIPO_IVA of its code, -1 when the code is
// unknown (the row then counts in no sum).
struct WithholdingVatRow {
    double imponibile = 0;
    double iva = 0;
    int tipoIva = -1;
};

// The amounts of a register row (TOTA … SOMMAPAG). TOTH is kept unrounded.
struct WithholdingAmounts {
    double totA = 0, totB = 0, totC = 0, totD = 0, totE = 0, totF = 0, totG = 0, totH = 0, totI = 0, totL = 0;
    double sommaPag = 0;
};

// The invoice's amounts; `rowPercImp` and `rowPercRit` are the register row's own rates (0
// when it has none): a share other than 0 and 100 and a rate above 0 replace the causal's.
WithholdingAmounts withholdingOfInvoice(const std::vector<WithholdingVatRow> &vatRows, const WithholdingCausal &causal,
                                        double rowPercImp, double rowPercRit);
