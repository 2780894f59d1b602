#pragma once
// The VAT summary and the totals a commercial document prints: its rows placed by VAT code
// into the nine slots of the per-rate table, stamp duty and expenses placed by CalcTotSpese,
// the document's two discounts, the VAT of each slot, and for professional invoices ("G",
// "L") the withholding tax and the contributions. Pure arithmetic on the recordsets handed
// over (the document's header and rows, the company's tbVincoli row): nothing is read from
// or written to a database, and the rows are walked from the first.

#include "documents/engine/DocumentTotals.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <array>

struct DocumentPrintTotals {
    VatRateTable table;                                // codes, rates, taxables and levies
    std::array<QString, VatRateTable::slotCount> type; // tbAlqIva.TIPO of each slot's code
    std::array<double, VatRateTable::slotCount> vat{}; // the VAT of each slot, rounded
    int usedSlots = 0;                                 // slots 0 … usedSlots-1 are used
    int stampSlot = -1;                                // -1: no stamp duty
    int expenseSlot = 0;                               // 0: the expenses took no slot of their own
    // A row brought a tenth VAT code: the document cannot be summarised and is not printed.
    bool tooManyRates = false;

    double taxableBeforeDiscounts = 0;
    double secondDiscount = 0; // percent
    double largeDiscount = 0;  // percent, on the large-invoice threshold
    double taxableTotal = 0;
    double vatTotal = 0;
    double levyTotal = 0;
    double commissionTotal = 0;
    double giftsTotal = 0;
    double stamp = 0;
    double expenses = 0;
    double withholding = 0;
    double enasarco = 0;
    double integrative = 0;
    int decimals = 2;
};

// What the totals need besides the recordsets: the VAT types of tbAlqIva by code, the VAT
// code of a row without one (CodIvaDef) and whether the year counts packaging levies
// (ConfAnniOK).
struct DocumentPrintTotalsSettings {
    QHash<qint32, QString> vatTypes;
    qint32 defaultVatCode = 0;
    bool levies = false;
};

// The totals of the document of `letter` (as resolved: "G" for a withholding invoice).
// `limits` may be null or empty (no stamp-duty and expenses codes).
DocumentPrintTotals computeDocumentPrintTotals(const QString &letter, const db::RecordsetPtr &header,
                                               const db::RecordsetPtr &rows, const db::RecordsetPtr &limits,
                                               const DocumentPrintTotalsSettings &settings);

// The value a total element prints for its caption; an invalid QVariant for a caption that
// is not a total, a null one for a total that prints nothing ("Euro" without an exchange
// rate). The per-slot captions ("XImponibile", "XIva", "XIvaValore", "XIvaTesto") take the
// slot.
QVariant documentPrintTotal(const QString &caption, const DocumentPrintTotals &totals, const db::RecordsetPtr &header,
                            int slot = 0);
// True for the captions that print one line per used slot.
bool isPerSlotTotal(const QString &caption);
