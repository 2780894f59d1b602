/*
 * Adds a document's rows up by VAT slot and answers each printed caption from the result.
 * computeDocumentPrintTotals first sums raw amounts, rounds them per slot, lets CalcTotSpese place
 * stamp duty and expenses, and then applies discounts and VAT; the order matters because each step
 * works on the figures left by the one before. documentPrintTotal reads the filled struct and a
 * few header fields, so it needs a finished computation. When tooManyRates is set the computation
 * stopped early and the other figures are incomplete, so test that flag first.
 */
#include "printing/engine/DocumentPrintTotals.h"

#include "core/Rounding.h"
#include "printing/engine/DocumentPrintFields.h"

#include <QStringList>
#include <cmath>

namespace
{

// The length test matters: a QString contains the empty string, and "YE" would otherwise match
// itself as a substring.
bool letterIn(const QString &letter, const char *letters)
{
    return letter.size() == 1 && QString::fromUtf8(letters).contains(letter);
}

// The slot of a VAT code: the first holding it or free; -1 when all nine hold other codes.
int printSlotFor(const VatRateTable &table, qint32 code)
{
    // Code 0 marks a free slot, so codes fill the table from the front without gaps: codes 22, 10,
    // 22 land in slots 0, 1, 0.
    for (int i = 0; i < VatRateTable::slotCount; ++i)
        if (table.code[i] == code || table.code[i] == 0)
            return i;
    return -1;
}

} // namespace

DocumentPrintTotals computeDocumentPrintTotals(const QString &letter, const db::RecordsetPtr &header,
                                               const db::RecordsetPtr &rows, const db::RecordsetPtr &limits,
                                               const DocumentPrintTotalsSettings &settings)
{
    DocumentPrintTotals t;
    const QVariant numDec = printField(header, QStringLiteral("NUMDEC"));
    // Only a null NUMDEC falls back to two decimals; a stored 0 is kept.
    t.decimals = numDec.isNull() ? 2 : numDec.toInt();
    const auto round = [&](double v) { return ArrotDec(v, t.decimals); };

    const bool purchase = letterIn(letter, "YE");
    // Letters Y and E read the second column name, all others the first.
    const auto limit = [&](const char *sale, const char *purchaseColumn) {
        return qint32(printNumber(limits, QString::fromLatin1(purchase ? purchaseColumn : sale)));
    };
    const qint32 stampCode = limit("PVALQB", "PAALQB");
    const qint32 expenseCode = limit("PVALQI", "PAALQI");

    // the document's discounts: the second on the goods total, the large-invoice one when the
    // discounted base exceeds the threshold
    if (!letterIn(letter, "NYER")) {
        // Only the percentages are settled here; the amounts come off slot by slot further down.
        // The threshold is compared after the second discount and must be exceeded: 1000 less 10%
        // is 900, which does not reach a threshold of 950, so the large discount stays 0.
        const double second = printNumber(header, QStringLiteral("SCONTO1"));
        double base = printNumber(header, QStringLiteral("TOTXXX1"));
        if (second > 0) {
            t.secondDiscount = second;
            base -= base * second / 100;
        }
        const double large = printNumber(header, QStringLiteral("SCONTO"));
        const double threshold = printNumber(header, QStringLiteral("FATTMAGG"));
        if (large > 0 && threshold > 0 && base > threshold)
            t.largeDiscount = large;
    }

    // the rows into the table
    const qint32 headerCode = qint32(printNumber(header, QStringLiteral("ALIQCOD")));
    const bool costsOfProcessing = letter == QLatin1String("C") && printFlag(header, QStringLiteral("PREVCONS"));
    const bool levies = settings.levies && !letterIn(letter, "YZE");
    bool stampCodeFlag = false, headerCodeFlag = false;
    // Without rows, or with the recordset in state 0, the table stays empty and the header's stamp
    // duty and expenses are still worked out.
    if (rows && rows->State() != 0) {
        for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
            const double amount = printNumber(rows, QStringLiteral("PREZZ_VEND"));
            // Skipped before the code is looked up, so such a row takes no slot and adds no levy
            // or commission either.
            if (printFlag(rows, QStringLiteral("ESCL")) || amount == 0 ||
                (letter == QLatin1String("E") && printFlag(rows, QStringLiteral("SQZ1"))))
                continue;
            const QVariant codeValue = printField(rows, QStringLiteral("ALIQCOD"));
            const qint32 code = codeValue.isNull() ? settings.defaultVatCode : qint32(printNumberOf(codeValue));
            const int slot = printSlotFor(t.table, code);
            if (slot < 0) {
                // a tenth code would be left out of the summary and of every total
                t.tooManyRates = true;
                return t;
            }
            t.table.code[slot] = code;
            // A row already carrying the stamp code fixes the stamp slot, and the flag tells
            // CalcTotSpese that the code is in the table.
            if (code == stampCode) {
                t.stampSlot = slot;
                stampCodeFlag = true;
            }
            // A header code of 0 counts as matched by any row that was not skipped.
            if (headerCode == code || headerCode == 0)
                headerCodeFlag = true;
            // The first non-zero rate found for a code holds for the whole slot; rates on later
            // rows of the same code are not read.
            if (t.table.rate[slot] == 0)
                t.table.rate[slot] = printNumber(rows, QStringLiteral("CODICE_IVA"));
            // With costsOfProcessing set, a processing line counts at its cost, not at its selling
            // price.
            if (costsOfProcessing && printText(rows, QStringLiteral("TIPO")) == QLatin1String("L"))
                t.table.taxable[slot] += printNumber(rows, QStringLiteral("COSTOCNS"));
            else
                t.table.taxable[slot] += amount;
            if (levies)
                t.table.levy[slot] += printNumber(rows, QStringLiteral("PREZZ_CONAI"));
            if (t.type[slot].isEmpty())
                t.type[slot] = settings.vatTypes.value(code).trimmed();
            t.commissionTotal += printNumber(rows, QStringLiteral("PREZZ_SCRC"));
            // A gift stays in the taxable amount and its VAT is computed like any other row's;
            // giftsTotal is taken off again in "XTotale da Pagare".
            if (letter != QLatin1String("I") && printFlag(rows, QStringLiteral("OMAG")))
                t.giftsTotal += amount;
        }
        rows->MoveFirst();
    }
    // Stopping at the first free code is enough because the slots fill from the front. Rounding
    // happens once per slot and not per row: three rows of 0.333 add up to 0.999 and give 1.00,
    // where rounded rows would give 0.99. The levies are kept apart from taxableBeforeDiscounts.
    for (int i = 0; i < VatRateTable::slotCount && t.table.code[i] != 0; ++i) {
        t.table.taxable[i] = round(t.table.taxable[i]);
        t.table.levy[i] = round(t.table.levy[i]);
        t.levyTotal += t.table.levy[i];
        t.taxableBeforeDiscounts += t.table.taxable[i];
    }

    // stamp duty and expenses
    t.stamp = printNumber(header, QStringLiteral("BOLLI"));
    double added = 0, expenses = 0;
    // CalcTotSpese gets a copy, which is taken over only if there is stamp duty; otherwise the
    // slot found among the rows, or -1, stays.
    int stampSlot = t.stampSlot;
    if (!CalcTotSpese(stampSlot, t.expenseSlot, stampCodeFlag, headerCodeFlag, header, limits, t.table,
                      t.taxableBeforeDiscounts, added, expenses, t.stamp,
                      printNumber(header, QStringLiteral("INCASSO")), printNumber(header, QStringLiteral("VARIE")),
                      printNumber(header, QStringLiteral("SPEDIZ")), printNumber(header, QStringLiteral("IMBALLO")),
                      letter)) {
        t.tooManyRates = true;
        return t;
    }
    if (t.stamp > 0)
        t.stampSlot = stampSlot;
    // A positive sum still has to be added to a slot in the loop below. A negative one is not
    // added there, and its size alone is kept for the totals.
    bool pending = expenses > 0;
    t.expenses = std::abs(expenses);
    // This is the highest used index plus one, not a count of codes. Slot 0 never qualifies as an
    // expense slot, since 0 means the expenses have none.
    for (int i = 0; i < VatRateTable::slotCount; ++i)
        if (t.table.code[i] != 0 || i == t.stampSlot || (t.expenseSlot > 0 && i == t.expenseSlot))
            t.usedSlots = i + 1;
    // Read again even if a row already set it, because the slot may have been chosen by
    // CalcTotSpese; the loop after it fills in just the types still empty.
    if (t.stampSlot >= 0)
        t.type[t.stampSlot] = settings.vatTypes.value(t.table.code[t.stampSlot]).trimmed();
    for (int i = 0; i < t.usedSlots; ++i)
        if (t.type[i].isEmpty())
            t.type[i] = settings.vatTypes.value(t.table.code[i]).trimmed();

    // discounts, pending expenses and the VAT, slot by slot
    const bool forced = printFlag(header, QStringLiteral("FORZALIQ"));
    // The reference writes the final taxable back into the table, which is where the per-slot
    // captions read it. Expenses and levy join after the discounts and are not reduced by them:
    // 1000 less 10% is 900, less 5% is 855, plus 20 expenses and 5 levy is 880, and 22% VAT on
    // that is 193.60.
    for (int i = 0; i < t.usedSlots; ++i) {
        double &taxable = t.table.taxable[i];
        // Stamp duty, and expenses with a slot of their own, are not discounted and do not receive
        // the pending expenses.
        const bool outside = (stampCode != 0 && t.table.code[i] == stampCode) || i == t.stampSlot ||
                             (t.expenseSlot > 0 && i == t.expenseSlot);
        if (!outside) {
            // The second percentage works on what the first one left, so 10 and 5 take off 14.5%,
            // not 15%.
            taxable -= taxable * t.secondDiscount / 100;
            taxable -= taxable * t.largeDiscount / 100;
            // Clearing the flag makes sure the expenses are added once, to the first slot with the
            // expense code or, when forced, to the first slot that is not outside.
            if (pending && (t.table.code[i] == expenseCode || forced)) {
                taxable += t.expenses;
                pending = false;
            }
        }
        taxable = round(taxable + t.table.levy[i]);
        // VAT is taken from the rounded taxable, so each printed line agrees with its own figures.
        t.vat[i] = round(taxable * t.table.rate[i] / 100);
        t.taxableTotal += taxable;
        t.vatTotal += t.vat[i];
    }
    // Adding rounded doubles can leave a tiny binary remainder, which this removes.
    t.taxableTotal = round(t.taxableTotal);
    t.vatTotal = round(t.vatTotal);

    // professional invoices: withholding tax and contributions
    if (letterIn(letter, "GL")) {
        // Withholding and ENASARCO must be computed before the integrative contribution raises
        // taxableTotal. Both percentages apply in turn: 1000 with a share of 50 and a rate of 20
        // withholds 100.
        const double share = printNumber(header, QStringLiteral("RITIMP"));
        const double rate = printNumber(header, QStringLiteral("RITACC"));
        if (rate > 0 && share > 0)
            t.withholding = round(t.taxableTotal * share / 100 * rate / 100);
        const double enasarco = printNumber(header, QStringLiteral("ENASARCO"));
        if (enasarco > 0)
            t.enasarco = round(t.taxableTotal * enasarco / 100);
        const double integrative = printNumber(header, QStringLiteral("INTEGRAT"));
        // From here on taxableTotal includes the contribution: 4% of 1000 makes it 1040, and a
        // PERC_IVA of 22 adds 8.80 to the VAT. "YTotale Imponibile" takes the contribution out
        // again.
        if (integrative > 0) {
            t.integrative = round(t.taxableTotal * integrative / 100);
            t.taxableTotal += t.integrative;
            t.vatTotal += round(t.integrative * printNumber(header, QStringLiteral("PERC_IVA")) / 100);
        }
    }
    return t;
}

bool isPerSlotTotal(const QString &caption)
{
    return caption == QLatin1String("XImponibile") || caption == QLatin1String("XIva") ||
           caption == QLatin1String("XIvaValore") || caption == QLatin1String("XIvaTesto");
}

QVariant documentPrintTotal(const QString &caption, const DocumentPrintTotals &t, const db::RecordsetPtr &header,
                            int slot)
{
    const auto round = [&](double v) { return ArrotDec(v, t.decimals); };
    const auto h = [&](const char *field) { return printNumber(header, QString::fromLatin1(field)); };
    const double total = t.taxableTotal + t.vatTotal;
    if (isPerSlotTotal(caption)) {
        // Must come before the casts to size_t, which would turn a negative slot into a huge
        // index.
        if (slot < 0 || slot >= t.usedSlots)
            return {};
        if (caption == QLatin1String("XImponibile"))
            return t.table.taxable[std::size_t(slot)];
        if (caption == QLatin1String("XIva"))
            return t.table.rate[std::size_t(slot)];
        // Uses the same formula as the slot loop, so it equals t.vat as long as the table is left
        // unchanged.
        if (caption == QLatin1String("XIvaValore"))
            return round(t.table.taxable[std::size_t(slot)] * t.table.rate[std::size_t(slot)] / 100);
        return t.type[std::size_t(slot)];
    }
    if (caption == QLatin1String("YImponibile"))
        return t.taxableBeforeDiscounts;
    if (caption == QLatin1String("YSconto Fatt.magg."))
        return t.largeDiscount;
    if (caption == QStringLiteral("Y2°Sconto"))
        return t.secondDiscount;
    // Stamp duty and expenses were added into the slots, so they are taken out here to leave the
    // discounted goods.
    if (caption == QLatin1String("YTotale Scontato"))
        return round(t.taxableTotal - t.stamp - t.expenses);
    if (caption == QLatin1String("YTotale Imponibile"))
        return round(t.taxableTotal - t.integrative);
    if (caption == QLatin1String("XTotale Conai"))
        return round(t.levyTotal);
    if (caption == QLatin1String("XTotale Aggio"))
        return round(t.commissionTotal);
    if (caption == QLatin1String("XImponibile Totale"))
        return t.taxableTotal;
    if (caption == QLatin1String("XIvaValore Totale"))
        return t.vatTotal;
    if (caption == QLatin1String("XTotale"))
        return round(total);
    if (caption == QLatin1String("XTotale Omaggi"))
        return t.giftsTotal;
    // Withholding and ENASARCO are not deducted here but in "Totale Profession.".
    if (caption == QLatin1String("XTotale da Pagare"))
        return round(total - h("ACCONTO") - h("ABBUONO") - h("CAPARRA") - t.giftsTotal);
    if (caption == QLatin1String("Contributo Integr."))
        return t.integrative;
    // Stored positive and negated just for printing; the professional total subtracts the stored
    // value.
    if (caption == QLatin1String("Ritenuta Acconto"))
        return -t.withholding;
    if (caption == QLatin1String("ENASARCO"))
        return -t.enasarco;
    if (caption == QLatin1String("Totale Profession."))
        return round(total - t.withholding - t.enasarco);
    if (caption == QLatin1String("Euro")) {
        const double exchange = h("CAMBIO");
        // A QVariant built from a type is null but valid, unlike the invalid one returned at the
        // end.
        if (exchange == 0)
            return QVariant(QMetaType(QMetaType::Double));
        return round(exchange * total);
    }
    if (caption == QLatin1String("Utile"))
        return h("PREVENTIVO") - t.taxableBeforeDiscounts;
    if (caption == QLatin1String("Percentuale Utile")) {
        const double offer = h("PREVENTIVO");
        // Dividing is limited to a positive offer: 1000 against a taxable total of 800 gives 20,
        // while 0 or less is returned as it is.
        return offer > 0 ? 100 - t.taxableTotal / offer * 100 : offer;
    }
    if (caption == QLatin1String("NCTotale") || caption == QLatin1String("NCXTotale")) {
        const QVariant time = printField(header, QStringLiteral("TEMPORIS"));
        const QVariant cost = printField(header, QStringLiteral("COSTORIS"));
        double value = h("COSTOMATRIS") + h("COSTOFISSO");
        // Time and hourly cost count only as a pair; if either is null, the product is left out
        // and the two header costs remain.
        if (!time.isNull() && !cost.isNull())
            value += printNumberOf(time) * printNumberOf(cost);
        if (caption == QLatin1String("NCXTotale"))
            value += h("COSTO");
        return value;
    }
    return QVariant();
}
