#include "documents/engine/DocumentTotals.h"

#include "core/GlobalCurrency.h"
#include "core/Rounding.h"

namespace
{

// A field of a record; Null when the record has no such field.
QVariant fieldOf(const db::RecordsetPtr &record, const char *field)
{
    if (!record || record->fields().indexOf(QLatin1String(field)) < 0)
        return {};
    return record->value(QLatin1String(field));
}

double numberOf(const db::RecordsetPtr &record, const char *field)
{
    const QVariant v = fieldOf(record, field);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool isSet(const db::RecordsetPtr &record, const char *field)
{
    return numberOf(record, field) != 0;
}

} // namespace

bool CalcTotSpese(int &stampSlot, int &expenseSlot, bool &stampCodeFlag, bool headerCodeFlag,
                  const db::RecordsetPtr &header, const db::RecordsetPtr &limits, VatRateTable &table,
                  double &goodsTotal, double &expenses, double stamp, double collection, double sundry, double shipping,
                  double packing, const QString &kind)
{
    const QVariant numDec = fieldOf(header, "NUMDEC");
    const int decimals = numDec.isNull() ? GCurrency().NumDec : numDec.toInt();
    bool placed = true;

    // the first free slot after slot 0 (slot 0 is never taken as free)
    int freeSlot = VatRateTable::slotCount;
    for (int i = 1; i < VatRateTable::slotCount; ++i) {
        if (table.code[i] == 0) {
            freeSlot = i;
            break;
        }
    }

    const QVariant volume = fieldOf(header, "SCONTO");
    const QVariant threshold = fieldOf(header, "FATTMAGG");
    const bool discounted = numberOf(header, "SCONTO1") > 0 ||
                            (!volume.isNull() && !threshold.isNull() && threshold.toDouble() > 0 &&
                             numberOf(header, "TOTXXX1") * numberOf(header, "CAMBIO") > threshold.toDouble());
    if (discounted)
        stampCodeFlag = false;

    const bool purchase = kind == QLatin1String("Y") || kind == QLatin1String("E");
    const auto column = [&](const char *sale, const char *purchaseColumn) {
        return fieldOf(limits, purchase ? purchaseColumn : sale);
    };
    const qint32 stampCode = column("PVALQB", "PAALQB").toInt();
    const double stampRate = column("PVALPB", "PAALPB").toDouble();
    const qint32 expenseCode = column("PVALQI", "PAALQI").toInt();
    const double expenseRate = column("PVALPI", "PAALPI").toDouble();

    if (stamp > 0) {
        int slot = stampSlot;
        const bool ownSlot = !stampCodeFlag;
        if (ownSlot)
            slot = freeSlot;
        if (slot >= VatRateTable::slotCount) {
            placed = false;
        } else {
            stampSlot = slot;
            table.code[slot] = stampCode;
            table.rate[slot] = stampRate;
            table.taxable[slot] = ArrotDec(table.taxable[slot], decimals) + stamp;
            goodsTotal += stamp;
            if (ownSlot)
                ++freeSlot;
        }
    }

    expenses = collection + sundry + shipping + packing;
    if (kind == QLatin1String("C"))
        expenses += numberOf(header, "COSTOMEDIO") + numberOf(header, "COSTIVARI");

    if (expenses != 0 && !isSet(header, "FORZALIQ") &&
        (fieldOf(header, "ALIQCOD").toInt() != expenseCode || !headerCodeFlag)) {
        if (freeSlot >= VatRateTable::slotCount)
            return false;
        table.code[freeSlot] = expenseCode;
        table.rate[freeSlot] = expenseRate;
        table.taxable[freeSlot] = expenses;
        goodsTotal += expenses;
        expenseSlot = freeSlot;
        expenses = -expenses;
    }
    return placed;
}
