/*
 * Moves the four boxes of a document window by the change in one row. CalcTotMov takes the row's
 * old and new amounts through the header's discounts, swaps one for the other in the cost, taxable
 * and VAT boxes, and then builds the total from those last two. The old figures must be those the
 * boxes already contain.
 */
#include "documents/engine/DocumentTotalBoxes.h"

#include "core/GlobalCurrency.h"
#include "core/Rounding.h"

namespace
{

// A closed set, no current row and an absent field all give Null, which reads as 0 in the sums
// below.
QVariant boxesField(db::Recordset &rs, const char *field)
{
    const QString name = QString::fromLatin1(field);
    if (rs.State() != db::adStateOpen || rs.Eof() || rs.Bof() || rs.fields().indexOf(name) < 0)
        return {};
    return rs.value(name);
}

double lessPercent(double amount, double percent)
{
    return amount - amount * percent / 100;
}

} // namespace

void CalcTotMov(int amountColumn, int priceColumn, int vatColumn, double oldQuantity, double oldPrice, double oldAmount,
                const RowGridCells &grid, db::Recordset &header, db::Recordset &rows, double &costBox,
                double &taxableBox, double &vatBox, double &totalBox)
{
    if (boxesField(rows, "ESCL").toInt() != 0)
        return;
    double newAmount = grid(amountColumn);
    // base is only compared with FATTMAGG; it enters no box.
    double base = boxesField(header, "TOTXXX1").toDouble();
    // the document's discount, then the volume discount above its threshold
    const double documentDiscount = boxesField(header, "SCONTO1").toDouble();
    if (documentDiscount > 0) {
        newAmount = lessPercent(newAmount, documentDiscount);
        oldAmount = lessPercent(oldAmount, documentDiscount);
        base = lessPercent(base, documentDiscount);
    }
    const QVariant volumeDiscount = boxesField(header, "SCONTO");
    const QVariant threshold = boxesField(header, "FATTMAGG");
    if (!volumeDiscount.isNull() && !threshold.isNull() && threshold.toDouble() > 0 && base > threshold.toDouble()) {
        newAmount = lessPercent(newAmount, volumeDiscount.toDouble());
        oldAmount = lessPercent(oldAmount, volumeDiscount.toDouble());
    }
    // the only row of the document: the taxable box ends equal to its new amount
    if (rows.RecordCount() == 1 && oldAmount > 0)
        oldAmount = taxableBox;
    costBox = costBox - oldPrice * oldQuantity + grid(5) * boxesField(rows, "VALUTA").toDouble() * grid(priceColumn);
    // A row going from 100 to 150 under an SCONTO1 of 10 turns a taxable box of 500 into 500 - 90
    // + 135 = 545.
    taxableBox = taxableBox - oldAmount + newAmount;
    vatBox = vatBox - boxesField(rows, "CODICE_IVA").toDouble() * oldAmount / 100 + grid(vatColumn) * newAmount / 100;
    const QVariant numDec = boxesField(header, "NUMDEC");
    const int decimals = numDec.isNull() ? GCurrency().NumDec : numDec.toInt();
    totalBox = ArrotDec(vatBox, decimals) + ArrotDec(taxableBox, decimals);
}
