/*
 * Recomputes a document's totals from its rows, and prefills and prices single rows. CalcTotMov1
 * gathers the rows into a VatRateTable, lets CalcTotSpese place stamp duty and expenses in the
 * same table, then discounts, rounds and taxes it slot by slot before writing the header. The two
 * share the table, slot indexes and flags by reference, so the rows have to be gathered before the
 * charges are placed, and the discounts come after both. CalcTotMovRR0 fills a new row and
 * CalcTotMovRR works out its sale price; saving the records is left to the caller.
 */
#include "documents/engine/DocumentTotals.h"

#include "core/DataAccess.h"
#include "core/GlobalCompanyFolder.h"
#include "core/GlobalCurrency.h"
#include "core/GlobalOptions.h"
#include "core/GlobalSession.h"
#include "core/Messages.h"
#include "core/ProgramTexts.h"
#include "core/Rounding.h"
#include "core/RoutineBoundary.h"
#include "core/StoredNumbers.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/VatAmounts.h"
#include "platform/db/FieldType.h"
#include "platform/ui/Prompt.h"

#include <QStringList>

namespace
{

// A field of a record; Null when the record has no such field, or no current row (a company
// without its stamp-duty and expense settings has none in tbVincoli).
QVariant fieldOf(const db::RecordsetPtr &record, const char *field)
{
    if (!record || record->fields().indexOf(QLatin1String(field)) < 0 || !record->hasCurrentRecord())
        return {};
    return record->value(QLatin1String(field));
}

// An absent field, a missing current row and a stored Null all read as 0 here. Code that has to
// tell Null from 0, as for NUMDEC or FATTMAGG, goes through fieldOf instead.
double numberOf(const db::RecordsetPtr &record, const char *field)
{
    const QVariant v = fieldOf(record, field);
    return v.isNull() ? 0.0 : v.toDouble();
}

bool isSet(const db::RecordsetPtr &record, const char *field)
{
    return numberOf(record, field) != 0;
}

// Message: the document needs more than nine VAT rates; its totals are not written.
constexpr int msgTotalsTooManyRates = 10144;

// The totals' refusal: shown by the routine's boundary, nothing written.
struct TotalsRefused {
};

// The header's decimals: NUMDEC, or the company currency's when Null.
int totalsDecimals(const db::RecordsetPtr &header)
{
    // A stored 0 is a setting of its own and is used as it stands; only Null falls back on the
    // currency.
    const QVariant numDec = fieldOf(header, "NUMDEC");
    return numDec.isNull() ? GCurrency().NumDec : numDec.toInt();
}

// A header amount handed over as a variant: Null and "" count as 0.
double totalsAmount(const QVariant &value)
{
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return 0;
    return value.toDouble();
}

// Writes a total into the header when its table has the field.
void writeTotal(const db::RecordsetPtr &header, const char *field, const QVariant &value)
{
    const QString name = QLatin1String(field);
    if (header->fields().indexOf(name) >= 0)
        (*header)[name].setValue(value);
}

// Where a row of the document lands in the per-rate table and what it adds there.
struct TotalsRow {
    double value = 0;  // the amount field as stored
    double amount = 0; // what the row adds to the goods total
};

// The first slot whose code is `code` or that is free; -1 when all nine carry other codes.
int totalsSlotFor(const VatRateTable &table, qint32 code)
{
    // Slots fill from the front, so reaching a free one means the code has not been met yet. Rows
    // with codes 22, 10 and 22 land in slots 0, 1 and 0.
    for (int i = 0; i < VatRateTable::slotCount; ++i)
        if (table.code[i] == code || table.code[i] == 0)
            return i;
    return -1;
}

} // namespace

bool CalcTotSpese(int &stampSlot, int &expenseSlot, bool &stampCodeFlag, bool headerCodeFlag,
                  const db::RecordsetPtr &header, const db::RecordsetPtr &limits, VatRateTable &table,
                  double thresholdBase, double &goodsTotal, double &expenses, double stamp, double collection,
                  double sundry, double shipping, double packing, const QString &kind)
{
    const QVariant numDec = fieldOf(header, "NUMDEC");
    const int decimals = numDec.isNull() ? GCurrency().NumDec : numDec.toInt();
    bool placed = true;

    // the first free slot after slot 0 (slot 0 is never taken as free)
    int freeSlot = VatRateTable::slotCount;
    // The slots after the first free one are free too, which is what lets ++freeSlot below name
    // the next. When none is free, freeSlot stays at slotCount and the placements below read that
    // as full.
    for (int i = 1; i < VatRateTable::slotCount; ++i) {
        if (table.code[i] == 0) {
            freeSlot = i;
            break;
        }
    }

    const QVariant volume = fieldOf(header, "SCONTO");
    const QVariant threshold = fieldOf(header, "FATTMAGG");
    // These are the conditions CalcTotMov1 discounts by, except that thresholdBase arrives here
    // before SCONTO1 is taken off it. That makes no difference, since an SCONTO1 above 0 already
    // settles the answer.
    const bool discounted =
        numberOf(header, "SCONTO1") > 0 ||
        (!volume.isNull() && !threshold.isNull() && threshold.toDouble() > 0 && thresholdBase > threshold.toDouble());
    // Clearing the flag makes the stamp duty take a slot of its own below, even when a row carries
    // its code.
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

    // Example: rows in slots 0 and 1, no row with either code, FORZALIQ not set, stamp 2 and
    // expenses 10. The stamp goes to slot 2 and the expenses to slot 3, goodsTotal grows by 12,
    // and expenses comes back as -10.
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
            // Goods already in the slot are rounded before the duty is added; in a slot of its own
            // the sum is the duty alone.
            table.taxable[slot] = ArrotDec(table.taxable[slot], decimals) + stamp;
            goodsTotal += stamp;
            if (ownSlot)
                ++freeSlot;
        }
    }

    expenses = collection + sundry + shipping + packing;
    if (kind == QLatin1String("C"))
        expenses += numberOf(header, "COSTOMEDIO") + numberOf(header, "COSTIVARI");

    // Expenses take their own slot except in two cases: FORZALIQ is set, or the header's ALIQCOD
    // is the expense code and a row carries it. They then stay positive, and CalcTotMov1 adds them
    // to an existing slot.
    if (expenses != 0 && !isSet(header, "FORZALIQ") &&
        (fieldOf(header, "ALIQCOD").toInt() != expenseCode || !headerCodeFlag)) {
        if (freeSlot >= VatRateTable::slotCount)
            return false;
        table.code[freeSlot] = expenseCode;
        table.rate[freeSlot] = expenseRate;
        table.taxable[freeSlot] = expenses;
        goodsTotal += expenses;
        expenseSlot = freeSlot;
        // The sign tells CalcTotMov1 that the amount is placed: it treats only a value above 0 as
        // pending.
        expenses = -expenses;
    }
    return placed;
}

db::RecordsetPtr openTotalsLimits()
{
    auto limits = std::make_shared<db::Recordset>();
    limits->Open(QStringLiteral("SELECT PVALQB, PAALQB, PVALQI, PAALQI, PVALPB, PAALPB,"
                                " PVBOLL, PABOLL, PVINCA, PAINCA, PVALPI, PAALPI FROM tbVincoli"),
                 connectionStringFor(GCompanyFolder().PathDitta + QStringLiteral("CONTAB.mdf")), db::adOpenStatic,
                 db::adLockReadOnly);
    return limits;
}

bool CalcTotMov1(const db::RecordsetPtr &header, const db::RecordsetPtr &rows, double &first, double &second,
                 double &third, const QVariant &stamp, const QVariant &collection, const QVariant &sundry,
                 const QVariant &shipping, const QVariant &packing, const QString &caller, const QString &dayFilter,
                 const db::RecordsetPtr &givenLimits, bool requery)
{
    try {
        return atRoutineBoundary(QStringLiteral("Sect. CalcTotMov1()"), false, [&] {
            // the settings handed over by a caller that recomputes many documents, else read now
            const db::RecordsetPtr limits = givenLimits ? givenLimits : openTotalsLimits();
            struct LimitsClose {
                db::RecordsetPtr rs;
                // Closes the settings on every way out of the lambda, a thrown TotalsRefused
                // included. It holds nothing when the caller handed them in, so that set stays
                // open for the caller's next document.
                ~LimitsClose()
                {
                    if (rs)
                        rs->Close();
                }
            } closeLimits{givenLimits ? nullptr : limits};

            const bool purchaseSide = caller == QLatin1String("11") || caller == QLatin1String("8") ||
                                      caller == QLatin1String("7") || caller == QLatin1String("4000");
            const qint32 stampCode = fieldOf(limits, purchaseSide ? "PAALQB" : "PVALQB").toInt();
            const qint32 expenseCode = fieldOf(limits, purchaseSide ? "PAALQI" : "PVALQI").toInt();
            const double expenseRate = fieldOf(limits, purchaseSide ? "PAALPI" : "PVALPI").toDouble();
            // jobs and quotes count their average and sundry costs as expenses; a purchase
            // places stamp duty and expenses with the purchase columns
            QString expenseKind = purchaseSide ? QStringLiteral("Y") : QStringLiteral("V");
            if (caller == QLatin1String("3000") || caller == QLatin1String("3001"))
                expenseKind = QStringLiteral("C");
            const bool zeroRowsCount = caller == QLatin1String("8") || caller == QLatin1String("12");

            // the mode
            QString amountField = QStringLiteral("PREZZ_VEND");
            // first and second bring the mode in and take totals out, so they are decoded here,
            // before they are set to 0 below. A first of -3 passes the cost mode test as well.
            const bool costMode = first <= -2;
            const bool finalAccount = first == -3;
            const bool atCost = costMode && isSet(header, "MATLAVCOST");
            if (atCost)
                amountField = isSet(header, "RICARSCON") ? QStringLiteral("PREZZ_ORIG") : QStringLiteral("PREZZ_ACQU");
            const bool skipFulfilled = !costMode && first <= -1;
            const bool levyTotals = second == -1 && GSession().ConfAnniOK;
            const bool perDay = costMode && !dayFilter.isEmpty();
            // third is not cleared with the other two, because the VAT is added to the amount it
            // brings in. A caller that wants the document's VAT alone has to pass 0.
            first = 0;
            second = 0;

            if (requery)
                rows->Requery();
            if (rows->RecordCount() <= 0)
                return true;

            const int decimals = totalsDecimals(header);
            const double quantityToProduce = numberOf(header, "QTAPROD");
            const bool byUnit = isSet(header, "CALCQTA1");
            const qint32 headerCode = fieldOf(header, "ALIQCOD").toInt();
            // the rows' columns, found once rather than by name on every row
            const auto columnOf = [&](const QString &field) { return rows->fields().indexOf(field); };
            // A column the rows lack has index -1 and reads as Null, hence as 0 through numberAt,
            // so the same loop serves row tables with different fields.
            const auto valueAt = [&](int column) {
                return column < 0 ? QVariant() : rows->fields().Item(column).Value();
            };
            const auto numberAt = [&](int column) {
                const QVariant v = valueAt(column);
                return v.isNull() ? 0.0 : v.toDouble();
            };
            const int kindColumn = columnOf(QStringLiteral("TIPO")), costColumn = columnOf(QStringLiteral("COSTOCNS")),
                      saleColumn = columnOf(QStringLiteral("PREZZ_VEND")), amountColumn = columnOf(amountField),
                      excludedColumn = columnOf(QStringLiteral("ESCL")),
                      deliveryColumn = columnOf(QStringLiteral("DATACONS")),
                      fulfilledColumn = columnOf(QStringLiteral("RUN")),
                      quantityColumn = columnOf(QStringLiteral("QUANTITA")),
                      factorColumn = columnOf(QStringLiteral("VALUTA")),
                      purchaseColumn = columnOf(QStringLiteral("PREZZ_ACQU")),
                      codeColumn = columnOf(QStringLiteral("ALIQCOD")),
                      rateColumn = columnOf(QStringLiteral("CODICE_IVA")),
                      levyColumn = columnOf(QStringLiteral("PREZZ_CONAI")),
                      packagesColumn = columnOf(QStringLiteral("COLLPES")),
                      processedColumn = columnOf(QStringLiteral("QTAARTLAV")),
                      freeColumn = columnOf(QStringLiteral("OMAG"));

            VatRateTable table;
            int stampSlot = 0;
            bool stampCodeFlag = false, headerCodeFlag = false;
            double goods = 0, packages = 0, packagesWeight = 0, processed = 0, freeGoods = 0;
            for (rows->MoveFirst(); !rows->Eof(); rows->MoveNext()) {
                const bool processing = valueAt(kindColumn).toString().trimmed() == QLatin1String("L");
                const double value = numberAt(finalAccount ? (processing ? costColumn : saleColumn) : amountColumn);
                // A row skipped here is skipped whole: its VAT code takes no slot and its quantity
                // does not reach the package count. With zeroRowsCount a row of value 0 goes on
                // and can open a slot.
                if (numberAt(excludedColumn) != 0 || (value == 0 && !zeroRowsCount))
                    continue;
                if (perDay) {
                    const QVariant delivery = valueAt(deliveryColumn);
                    if (!delivery.isNull() && delivery.toString().trimmed() != dayFilter)
                        continue;
                }
                if (skipFulfilled && numberAt(fulfilledColumn) != 0)
                    continue;

                double amount = value;
                const double quantity = numberAt(quantityColumn);
                if (finalAccount) {
                    // A goods row of 12 with a QTAPROD of 50 counts as 600, in first as well as in
                    // goods. With CALCQTA1 set it stays 12, and a processing row's COSTOCNS is
                    // taken as it is.
                    if (!processing && !byUnit && quantityToProduce > 0)
                        amount *= quantityToProduce;
                    first += amount;
                } else {
                    first += quantity * numberAt(factorColumn) * numberAt(purchaseColumn);
                    // At cost, value is a unit price and has to be extended to the row: quantity
                    // 4, VALUTA 1 and price 2.5 add 10. In the other modes the field is added as a
                    // row total.
                    if (atCost)
                        amount = quantity * numberAt(factorColumn) * value;
                }
                goods += amount;

                const qint32 code = valueAt(codeColumn).toInt();
                const int slot = totalsSlotFor(table, code);
                // a tenth VAT code would leave its rows out of the taxable and the VAT
                if (slot < 0)
                    throw TotalsRefused{};
                table.code[slot] = code;
                // a rate kept as text ("10.5", or "10,5" as an earlier version wrote it)
                table.rate[slot] = storedNumber(valueAt(rateColumn));
                // Processing rows are kept apart for TOTLXXX but stay in the slot of their code,
                // so the closing loop taxes them together with the goods at one rate.
                if (costMode && processing)
                    table.processing[slot] += amount;
                else
                    table.taxable[slot] += amount;
                if (levyTotals)
                    table.levy[slot] += numberAt(levyColumn);
                // Remembers where the duty's code sits, so that CalcTotSpese can add the duty to
                // that slot instead of opening another.
                if (code == stampCode) {
                    stampSlot = slot;
                    stampCodeFlag = true;
                }
                if (code == headerCode)
                    headerCodeFlag = true;

                if (quantity > 0)
                    packages += quantity;
                packagesWeight += numberAt(packagesColumn);
                if (perDay)
                    processed += numberAt(processedColumn);
                if (numberAt(freeColumn) != 0)
                    freeGoods += value;
            }
            rows->MoveFirst();

            // running and thresholdBase start equal and then part. running grows by stamp duty and
            // expenses and becomes TOTXXX1, with no discount taken off; thresholdBase stays at the
            // goods, so those charges cannot carry a document over FATTMAGG.
            goods = ArrotDec(goods, decimals);
            double running = goods;
            double thresholdBase = goods;
            int expenseSlot = 0;
            double expenses = 0;
            // A false return can leave the table partly filled. That has no effect, since the
            // table is local and the header has not been written yet.
            if (!CalcTotSpese(stampSlot, expenseSlot, stampCodeFlag, headerCodeFlag, header, limits, table,
                              thresholdBase, running, expenses, totalsAmount(stamp), totalsAmount(collection),
                              totalsAmount(sundry), totalsAmount(shipping), totalsAmount(packing), expenseKind))
                throw TotalsRefused{};
            bool pending = expenses > 0;
            const double expenseAmount = std::abs(expenses);

            // discounts and pending expenses, slot by slot in table order
            const double documentDiscount = numberOf(header, "SCONTO1");
            const QVariant volume = fieldOf(header, "SCONTO");
            const QVariant threshold = fieldOf(header, "FATTMAGG");
            bool baseDiscounted = false;
            int used = 0;
            // Ends at the first slot whose code is 0, so used becomes the number of slots to sum
            // and the index of the next free one.
            for (; used < VatRateTable::slotCount && table.code[used] != 0; ++used) {
                const int i = used;
                if (table.code[i] == stampCode)
                    continue;
                table.taxable[i] = ArrotDec(table.taxable[i], decimals);
                table.processing[i] = ArrotDec(table.processing[i], decimals);
                // Both indexes start at 0, meaning no slot of their own, and i > 0 keeps slot 0
                // from being skipped for that reason. Expenses placed in their own slot get no
                // discount.
                if ((i == stampSlot || i == expenseSlot) && i > 0)
                    continue;
                if (!costMode && documentDiscount > 0) {
                    table.taxable[i] -= table.taxable[i] * documentDiscount / 100;
                    table.processing[i] -= table.processing[i] * documentDiscount / 100;
                    // The base is reduced once per document, not once per rate. From 1000 with 10
                    // percent it goes to 900; without the flag a second slot would take it to 810
                    // and could drop it under the threshold.
                    if (!baseDiscounted) {
                        thresholdBase -= thresholdBase * documentDiscount / 100;
                        baseDiscounted = true;
                    }
                }
                // The volume discount comes on top of the document's and is judged on the reduced
                // base. One slot of 1000 with SCONTO1 10, SCONTO 5 and FATTMAGG 800 goes to 900
                // and then to 855; with FATTMAGG 950 it stays at 900.
                if (!costMode && !volume.isNull() && !threshold.isNull() && threshold.toDouble() > 0 &&
                    thresholdBase > threshold.toDouble()) {
                    table.taxable[i] -= table.taxable[i] * volume.toDouble() / 100;
                    table.processing[i] -= table.processing[i] * volume.toDouble() / 100;
                }
                // Coming after the discounts, the expenses are added in full. Under FORZALIQ the
                // first slot to get this far takes them whatever its code, and clearing pending
                // keeps later slots from adding them again.
                if (pending && (table.code[i] == expenseCode || isSet(header, "FORZALIQ"))) {
                    table.taxable[i] += expenseAmount;
                    running += expenseAmount;
                    pending = false;
                }
            }
            // expenses that found no eligible rate (every rate the stamp duty's, say) take one of
            // their own at the expense VAT code rather than dropping out of the totals
            if (pending) {
                if (used >= VatRateTable::slotCount)
                    throw TotalsRefused{};
                table.code[used] = expenseCode;
                table.rate[used] = expenseRate;
                table.taxable[used] = expenseAmount;
                running += expenseAmount;
                ++used;
            }

            double processingTotal = 0, levyTotal = 0, levyVatTotal = 0;
            for (int i = 0; i < used; ++i) {
                table.taxable[i] = ArrotDec(table.taxable[i], decimals);
                table.processing[i] = ArrotDec(table.processing[i], decimals);
                // The levy's VAT joins the slot's VAT before rounding. With two decimals, rate 22,
                // 100 taxable and a levy of 3 add 22 + 0.66 = 22.66 to third and 0.66 to
                // levyVatTotal.
                const double vat = table.rate[i] * (table.taxable[i] + table.processing[i]) / 100;
                levyTotal += table.levy[i];
                const double levyVat = table.rate[i] * table.levy[i] / 100;
                levyVatTotal += ArrotDec(levyVat, decimals);
                second += table.taxable[i];
                processingTotal += table.processing[i];
                third += ArrotDec(vat + levyVat, decimals);
            }

            // The per-day account reuses the three references for its own results and leaves
            // before the first writeTotal, so the header keeps the totals of the whole document.
            if (perDay) {
                first = second;
                second = processingTotal;
                third = processed;
                return true;
            }
            // Header writes start only here, after the last point that can throw TotalsRefused, so
            // a refused document keeps its earlier totals and not a mixture.
            writeTotal(header, "TOTACQ", first);
            writeTotal(header, "TOTXXX", ArrotDec(second, decimals));
            if (costMode)
                writeTotal(header, "TOTLXXX", ArrotDec(processingTotal, decimals));
            writeTotal(header, "TOTXXX1", ArrotDec(running, decimals));
            writeTotal(header, "TOTIVA", ArrotDec(third, decimals));
            writeTotal(header, "TOTOMAG", freeGoods);
            // A taxable total of 100, processing of 50 and VAT of 33 give a TOTIND of 183, or 150
            // when RITENUTA is set.
            double documentTotal = ArrotDec(second + processingTotal, decimals);
            if (!isSet(header, "RITENUTA"))
                documentTotal += ArrotDec(third, decimals);
            writeTotal(header, "TOTIND", ArrotDec(documentTotal, decimals));
            if (fieldOf(header, "CODICE_PAG").isNull())
                writeTotal(header, "CODICE_PAG", 0);
            if (isSet(header, "COLLPES1")) {
                // Fifteen significant digits keep the noise of summed doubles out of the text: 0.1
                // + 0.2 is written as 0.3.
                writeTotal(header, "NUMCOLLI", QString::number(packages, 'g', 15).trimmed());
                writeTotal(header, "COLLPES", packagesWeight);
            }
            if (levyTotals) {
                writeTotal(header, "TOTCONAI", levyTotal);
                writeTotal(header, "TOTIVACONAI", levyVatTotal);
            }
            return true;
        });
    } catch (const TotalsRefused &) {
        // A refusal inside the row loop leaves the cursor on the row that found no slot, so it
        // goes back to the first row, where a normal run leaves it too.
        if (rows && rows->State() != 0 && rows->RecordCount() > 0)
            rows->MoveFirst();
        ui::MsgBox(DizionMsg(msgTotalsTooManyRates), ui::vbExclamation, zavroTitle);
        return false;
    }
}

void CalcTotMovRR0(int caller, const QString &kind, const db::RecordsetPtr &header, const db::RecordsetPtr &row,
                   const db::RecordsetPtr &article, qint32 number, double quantity)
{
    atRoutineBoundary(QStringLiteral("Sect. CalcTotMovRR0()"), [&] {
        // Unlike writeTotal, this does not look whether the field exists, so the row's table must
        // have the fields written for its caller.
        auto set = [&](const char *field, const QVariant &value) { (*row)[QLatin1String(field)].setValue(value); };
        set("NUMERO_DOC", fieldOf(header, "NUMERO_DOC"));
        if (!kind.isEmpty())
            set("TIPO", kind);
        static const QList<int> orderLike = {5, 6, 7, 2300, 3000, 3001, 4000, 4001};
        const bool orderHost = orderLike.contains(caller);
        // number and quantity are used only with an article; without one the row keeps what it has
        // in those fields.
        if (article) {
            set("NUMERO", number);
            set("CODICE", article->value(QStringLiteral("CODICE")));
            set("DESCRIZION", article->value(QStringLiteral("DESCRIZION")));
            set("UNITA_MIS1", article->value(QStringLiteral("UNITA_MIS1")));
            set("CODICE1", QString());
            set("QUANTITA", quantity);
            if (orderHost) {
                set("QUANTITA1", quantity);
                set("QUANTITA2", quantity);
            }
        }
        // the VAT rate; a row that keeps it in a text column (a job's line) writes it in the
        // form the lines keep ("22", "10.5"), not as the engine would turn a number into text
        const auto setRate = [&](const QVariant &rate) {
            // Only a number bound for a text column is reformatted; Null and a rate that is
            // already text are stored as they come.
            db::Field field = (*row)[QStringLiteral("CODICE_IVA")];
            if (db::isTextType(field.Type()) && !rate.isNull() && rate.typeId() != QMetaType::QString)
                field.setValue(storedNumberText(storedNumber(rate)));
            else
                field.setValue(rate);
        };
        // The default VAT goes in first, and the header's three values then replace it as a set,
        // so rate, code and PERC_IND come from one source.
        setRate(GCurrency().PercIvaDef);
        set("ALIQCOD", GCurrency().CodIvaDef.trimmed().toInt());
        set("PERC_IND", GCurrency().PercIndDef);
        if (isSet(header, "FORZALIQ") || !fieldOf(header, "PERC_IVA").isNull()) {
            setRate(fieldOf(header, "PERC_IVA"));
            set("ALIQCOD", fieldOf(header, "ALIQCOD"));
            set("PERC_IND", fieldOf(header, "PERC_IND"));
        }
        if (orderHost) {
            // DATACONS is written second and so wins over DATA; when both are Null the row's own
            // date stays.
            if (!fieldOf(header, "DATA").isNull())
                set("DATACONS", fieldOf(header, "DATA"));
            if (!fieldOf(header, "DATACONS").isNull())
                set("DATACONS", fieldOf(header, "DATACONS"));
            if (article)
                for (const char *field : {"VAR", "VAR1", "CODDS", "CODDSSP", "CODDSVR"})
                    set(field, article->value(QLatin1String(field)));
        }
    });
}

void CalcTotMovRR(int mode, const db::RecordsetPtr &row, double quantity, bool listPrice)
{
    atRoutineBoundary(QStringLiteral("Sect. CalcTotMovRR()"), [&] {
        const int decimals = GOptions().NumDecPrz;
        const double purchase = numberOf(row, "PREZZ_ACQU");
        if (mode != 2 && listPrice && purchase == 0)
            return;
        const bool byRow = GOptions().GestDC;
        const int pricing = GOptions().NoFatMlt;
        const double factor = numberOf(row, "FATMLT1");
        // Example with GestDC off, a NoFatMlt other than 1, 4 or 6, not a list price, VALUTA 1,
        // purchase price 10, markup 20 and quantity 3: price goes from 10 to 12, PREZZ_VEND is 36,
        // PREZZ_SCONT 12 and PREZZ_SCRC 36 - 30 = 6.
        const double base = numberOf(row, "VALUTA") * purchase;
        double price = base;
        if (byRow && pricing != 4)
            price = base * quantity;
        if (pricing == 6)
            price = ElabFatMlt6(base, fieldOf(row, "FATMLT1"), 0);

        const double markup = numberOf(row, "SCON_RICAR");
        if (listPrice) {
            // Each discount works on what the one before left, so they do not add up: 100 with 10,
            // 5 and 2 goes to 90, 85.5 and 83.79.
            price -= price * markup / 100;
            for (const char *discount : {"SCONTO1", "SCONTO2"})
                if (!fieldOf(row, discount).isNull())
                    price -= price * numberOf(row, discount) / 100;
        } else {
            price += price * markup / 100;
        }
        if ((pricing == 1 || pricing == 4) && factor > 0)
            price *= factor;

        // The unit price is rounded before the quantity multiplies it, so the amount agrees with
        // the price stored. At two decimals 1.666 becomes 1.67 and three pieces make 5.01, not
        // 5.00.
        price = ArrotDec(price, decimals);
        double amount = price;
        if (pricing != 4 && !byRow)
            amount = ArrotDec(price * quantity, decimals);
        (*row)[QStringLiteral("PREZZ_VEND")].setValue(amount);
        if (mode == 1)
            return;
        if (!byRow) {
            (*row)[QStringLiteral("PREZZ_SCONT")].setValue(price);
        } else {
            // Brings the row amount back to a unit price, by the factor under option 4 and by the
            // quantity otherwise. A divisor of 0 leaves PREZZ_SCONT as it was.
            const double divisor = pricing == 4 ? factor : quantity;
            if (divisor != 0)
                (*row)[QStringLiteral("PREZZ_SCONT")].setValue(ArrotDec(amount / divisor, decimals));
        }
        (*row)[QStringLiteral("PREZZ_IVATO")].setValue(
            CalcTotIvato(0, amount, storedNumber(fieldOf(row, "CODICE_IVA")), decimals));
        (*row)[QStringLiteral("PREZZ_SCRC")].setValue(ArrotDec(amount - quantity * purchase, decimals));
        (*row)[QStringLiteral("PREZZ_ORIG")].setValue(purchase);
    });
}
