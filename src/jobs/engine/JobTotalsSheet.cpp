/*
 * Computes the blocks of a job's totals sheet: the document with its offer and profit, the
 * preventive comparison and the figures of one day. The blocks are returned as plain structs, but
 * jobDocumentBlock also writes the offer or the mark-up into the header's current record and
 * leaves the saving to the caller. It does so before working out the VAT total and the profit,
 * which therefore rest on the new offer. Costs are in company currency and are converted by CAMBIO
 * to meet the offer.
 */
#include "jobs/engine/JobTotalsSheet.h"

#include "core/Rounding.h"
#include "documents/engine/DocumentTotals.h"

namespace
{

// A number of the record: Null, an empty text or no current record count 0.
std::optional<double> sheetValue(const db::RecordsetPtr &rs, const char *field)
{
    if (!rs || rs->State() != db::adStateOpen || !rs->hasCurrentRecord())
        return std::nullopt;
    const QString name = QLatin1String(field);
    if (rs->fields().indexOf(name) < 0)
        return std::nullopt;
    const QVariant value = (*rs)[name].Value();
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty()))
        return std::nullopt;
    return value.toDouble();
}

// For sums, where a missing figure is as good as 0; use sheetValue where the difference matters,
// as with the discount or the pieces.
double sheetNumber(const db::RecordsetPtr &rs, const char *field)
{
    return sheetValue(rs, field).value_or(0);
}

// The exchange rate; none (0) counts 1.
double sheetRate(const db::RecordsetPtr &header)
{
    const double rate = sheetNumber(header, "CAMBIO");
    // The result is above 0 in every case, so callers may divide by it.
    return rate > 0 ? rate : 1;
}

// Leaves out COSTOMEDIO and COSTIVARI: jobDocumentBlock adds them itself, jobDayBlock does without
// them.
double sheetSaleExpenses(const db::RecordsetPtr &header)
{
    double s = 0;
    for (const char *field : {"INCASSO", "BOLLI", "VARIE", "SPEDIZ", "IMBALLO"})
        s += sheetNumber(header, field);
    return s;
}

} // namespace

JobDocumentBlock jobDocumentBlock(const db::RecordsetPtr &header, bool preventive)
{
    JobDocumentBlock b;
    double m = sheetNumber(header, "TOTXXX");
    double l = sheetNumber(header, "TOTLXXX");
    const double s = sheetSaleExpenses(header) + sheetNumber(header, "COSTOMEDIO") + sheetNumber(header, "COSTIVARI");
    // The expenses are taken out of the materials alone and return once in the costs. Materials
    // 1000, processing 200, expenses 100 and quantity 3 give 2700 + 600 + 100 = 3400.
    if (m > 0)
        m -= s;
    const double quantity = sheetNumber(header, "QTAPROD");
    if (sheetNumber(header, "CALCQTA1") == 0 && quantity > 0 && preventive) {
        m *= quantity;
        l *= quantity;
    }
    b.materials = m;
    b.processing = l;
    b.expenses = s;
    b.costs = m + l + s;
    b.computed = b.costs + b.costs * sheetNumber(header, "RICARICO") / 100;
    const double rate = sheetRate(header);
    // company currency into the offer's
    b.inCurrency = b.computed * rate;

    if (preventive) {
        if (sheetNumber(header, "CALCOF") != 0) {
            double offer = b.inCurrency;
            // The discount needs a computed offer above 0; without it the converted amount is
            // written unrounded.
            if (const std::optional<double> discount = sheetValue(header, "SCONTO1"); b.inCurrency > 0 && discount)
                offer = ArrotDec(b.inCurrency - b.inCurrency * *discount / 100);
            (*header)[QStringLiteral("PREVENTIVO")].setValue(offer);
        } else if (sheetNumber(header, "RICARSCON") == 0) {
            // the mark-up that gives a typed offer above the computed one, on the costs in the
            // offer's currency
            const double offer = sheetNumber(header, "PREVENTIVO");
            const double costsInCurrency = b.costs * rate;
            // Only a mark-up already above 0 is adjusted; a job without one keeps it that way.
            if (offer > b.inCurrency && sheetNumber(header, "RICARICO") > 0 && costsInCurrency != 0) {
                // An offer of 4080 on costs of 3400 gives a mark-up of 20. The block's `computed`
                // and `inCurrency` were worked out earlier, with the mark-up the header held on
                // entry.
                const double markup = 100 * offer / costsInCurrency - 100;
                if (markup > 0)
                    (*header)[QStringLiteral("RICARICO")].setValue(ArrotDec(markup));
            }
        }
    }

    b.vat = sheetNumber(header, "TOTIVA");
    // Read again because the step above may just have written it.
    const double offer = sheetNumber(header, "PREVENTIVO");
    b.withVat = (offer > 0 ? offer : b.inCurrency) + b.vat;
    // the offer back in company currency, against the costs
    const double offerInCompany = offer / rate;
    // A percentage of the costs: 4080 against 3400 is a profit of 680, or 20. Without an offer it
    // is 0, while `profit` still shows the costs as a loss.
    b.profitPercent = offer > 0 && b.costs > 0 ? 100 * (offerInCompany - b.costs) / b.costs : 0;
    b.profit = offerInCompany - b.costs;
    return b;
}

// The inverse of applying a discount: 3366 on 3740 is 90 per cent, so 10. An offer above the
// computed amount gives a negative discount.
double jobDiscountForOffer(double offer, double inCurrency)
{
    if (inCurrency == 0)
        return 0;
    return 100 - ArrotDec(100 * offer / inCurrency, 4);
}

JobPreventiveBlock jobPreventiveBlock(const db::RecordsetPtr &preventiveRow, double costs)
{
    JobPreventiveBlock b;
    b.total = sheetNumber(preventiveRow, "TOTXXX") + sheetNumber(preventiveRow, "TOTLXXX") +
              sheetNumber(preventiveRow, "TOTSXXX");
    b.difference = b.total - costs;
    const std::optional<double> pieces = sheetValue(preventiveRow, "PEZZI");
    // A missing price counts as 1: 40 pieces alone give a turnover of 40, at 2.5 each they give
    // 100.
    const std::optional<double> unitPrice = sheetValue(preventiveRow, "PREZZ_PROD");
    // without pieces there is no turnover, whatever the unit price
    if (pieces)
        b.turnover = unitPrice ? *unitPrice * *pieces : *pieces;
    b.profit = b.turnover - b.total;
    // Measured on the turnover, unlike jobDocumentBlock, which measures profit on the costs.
    b.profitPercent = b.turnover > 0 ? b.profit * 100 / b.turnover : 0;
    return b;
}

// CalcTotMov1 receives `day` and hands back materials, processing and pieces through its three
// in-out arguments. `caller` only selects the mode here; the call itself gets an empty text in its
// place.
std::optional<JobDayBlock> jobDayBlock(const db::RecordsetPtr &header, const db::RecordsetPtr &lines,
                                       const QString &day, bool preventive, const QString &caller,
                                       std::optional<double> documentExpenses, std::optional<double> unitPrice)
{
    double first = (caller == QLatin1String("3000") && sheetNumber(header, "PREVCONS") != 0) ? -3 : -2;
    double second = 0;
    double third = 0;
    const auto value = [&](const char *field) { return (*header)[QLatin1String(field)].Value(); };
    if (!CalcTotMov1(header, lines, first, second, third, value("BOLLI"), value("INCASSO"), value("VARIE"),
                     value("SPEDIZ"), value("IMBALLO"), QString(), day))
        return std::nullopt;
    JobDayBlock b;
    double m = first;
    double l = second;
    b.pieces = third;
    // Takes out the sale expenses before the quantity is applied; what the day should bear of them
    // comes in through `documentExpenses`, added once below.
    if (m > 0)
        m -= sheetSaleExpenses(header);
    const double quantity = sheetNumber(header, "QTAPROD");
    if (sheetNumber(header, "CALCQTA1") == 0 && quantity > 0 && preventive) {
        m *= quantity;
        l *= quantity;
    }
    b.materials = m;
    b.processing = l;
    b.costs = m + l + documentExpenses.value_or(0);
    // Without a unit price the turnover is simply the number of pieces.
    b.turnover = b.pieces * unitPrice.value_or(1);
    b.profit = b.turnover - b.costs;
    b.profitPercent = b.turnover > 0 ? b.profit * 100 / b.turnover : 0;
    return b;
}
