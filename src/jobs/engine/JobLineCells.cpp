#include "jobs/engine/JobLineCells.h"

#include "core/Rounding.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/VatAmounts.h"

#include <cmath>

namespace
{

using namespace jobLineCell;

// The numeric value of a cell: Null, an empty text or a text that is no number count as 0
// (a VAT code such as an exemption code has no rate).
double lineNumber(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().trimmed().replace(u',', u'.').toDouble(&ok);
        return ok ? d : 0;
    }
    return v.toDouble();
}

bool lineEmpty(const QVariant &v)
{
    return v.isNull() || !v.isValid() || v.toString().trimmed().isEmpty();
}

class LineRules
{
public:
    LineRules(const JobLine &line, const JobLineHeader &header, const JobLinePricing &pricing)
        : line_(line), header_(header), pricing_(pricing)
    {
    }

    JobLine &line() { return line_; }
    double value(int c) const { return lineNumber(line_.cells[size_t(c)]); }
    void set(int c, const QVariant &v) { line_.cells[size_t(c)] = v; }
    double round(double v) const { return ArrotDec(v, pricing_.priceDecimals); }
    double valuta() const { return line_.valuta.isNull() ? 1.0 : lineNumber(line_.valuta); }

    // Empty numbers become 0, the factor aside; the second and third discount stay Null,
    // which means "no such discount" for the forward calculation.
    void fillEmpty()
    {
        for (int c = ordered; c <= total; ++c)
            if (c != factor && c != discount2 && c != discount3 && lineEmpty(line_.cells[size_t(c)]))
                set(c, 0.0);
        if (lineEmpty(line_.cells[vatCode])) {
            set(vatCode, header_.vatRate.isNull() ? QVariant() : QVariant(formatRate(lineNumber(header_.vatRate))));
            set(vatClass, header_.vatClass);
            set(nonDeductible, header_.nonDeductible);
        }
        if (lineEmpty(line_.cells[delivery])) {
            set(delivery, pricing_.workingDate);
            if (!header_.date.isNull())
                set(delivery, header_.date);
            if (!header_.delivery.isNull())
                set(delivery, header_.delivery);
        }
    }

    static QString formatRate(double rate) { return QString::number(rate, 'g', 15); }

    // A rate typed in the installation's number form ("10,5" in Italy) is kept as the lines
    // keep it ("10.5"): the totals, the fulfilment and the imports read it so. A code that is
    // no number (an exemption) stays as typed.
    void keepTypedRate()
    {
        const QVariant typed = line_.cells[vatCode];
        if (typed.typeId() != QMetaType::QString || lineEmpty(typed))
            return;
        bool ok = false;
        const double rate = typed.toString().trimmed().replace(u',', u'.').toDouble(&ok);
        if (ok)
            set(vatCode, formatRate(rate));
    }

    void grossFromTotal() { set(grossTotal, CalcTotIvato(0, value(total), value(vatCode), pricing_.priceDecimals)); }

    // From the purchase price, mark-up or discounts and factor to the unit total and total.
    void forward()
    {
        if (lineEmpty(line_.cells[factor]) || value(factor) == 0)
            set(factor, 1.0);
        set(unitTotal, 0.0);
        set(total, 0.0);
        const double q = value(residual);
        if (q > 0 && value(purchase) != 0) {
            const double base = value(purchase) * valuta();
            double amount = base;
            if (pricing_.noFatMlt != 4 && pricing_.gestDC)
                amount = q * base;
            if (pricing_.noFatMlt == 6)
                amount = ElabFatMlt6(base, line_.cells[factor], 0);
            double net = 0;
            if (header_.discountMode) {
                net = amount - amount * value(percent) / 100;
                if (!line_.cells[discount2].isNull())
                    net -= net * value(discount2) / 100;
                if (!line_.cells[discount3].isNull())
                    net -= net * value(discount3) / 100;
            } else {
                net = amount + amount * value(percent) / 100;
            }
            if (value(factor) > 0 && (pricing_.noFatMlt == 1 || pricing_.noFatMlt == 4))
                net *= value(factor);
            net = round(net);
            set(total, net);
            if (pricing_.noFatMlt != 4 && !pricing_.gestDC)
                set(total, round(q * net));
            if (!pricing_.gestDC) {
                set(unitTotal, net);
            } else {
                const double d = pricing_.noFatMlt == 4 ? value(factor) : q;
                set(unitTotal, d != 0 ? round(value(total) / d) : 0.0);
            }
        }
        grossFromTotal();
    }

    // From a typed unit total (11) or total (12), or the taxable of a typed VAT-inclusive
    // total (0), back to the mark-up or discount. Cost and typed unit total are priced on
    // the residual quantity, the quantity the forward calculation prices.
    void reverse(int c)
    {
        for (int d : {discount2, discount3})
            if (!line_.cells[size_t(d)].isNull())
                set(d, 0.0);
        if (pricing_.noFatMlt != 5)
            set(factor, 1.0);
        const double q = value(residual);
        const double cost = valuta() * q * value(purchase);
        double typed = value(total);
        if (c == unitTotal)
            typed = q * value(unitTotal);
        const bool discount = header_.discountMode;
        if (value(purchase) == 0 || q == 0 || typed == 0 || (discount && typed >= cost) ||
            (!discount && typed <= cost)) {
            set(percent, 0.0);
        } else {
            double p = 100 * typed / (valuta() * q * value(purchase)) - 100;
            if (discount && p > 100)
                p = 0;
            set(percent, round(std::fabs(p)));
        }
        if (c == unitTotal)
            set(total, round(typed));
        if (c == total) {
            set(unitTotal, value(purchase));
            if (q > 0 && value(total) > 0)
                set(unitTotal, round(value(total) / q));
        }
        if (c > 0)
            grossFromTotal();
    }

    // From a typed VAT-inclusive total: the taxable total and unit total, then the mark-up.
    void fromGross()
    {
        if (value(vatCode) > 0)
            set(total, value(grossTotal) - CalcScorp(value(vatCode), value(grossTotal)));
        const double q = value(residual);
        set(unitTotal, q > 0 ? round(value(total) / q) : value(total));
        reverse(0);
    }

private:
    JobLine line_;
    const JobLineHeader &header_;
    const JobLinePricing &pricing_;
};

} // namespace

int jobLineCellQuestion(int column, const QVariant &oldValue, const JobLine &line)
{
    if (column == ordered && lineNumber(line.cells[article]) > 0 && lineNumber(oldValue) != 0)
        return 76;
    if (column == code && !lineEmpty(oldValue))
        return 3;
    return 0;
}

JobLineChange jobLineCellChanged(int column, const QVariant &oldValue, const JobLine &before,
                                 const JobLineHeader &header, const JobLinePricing &pricing, const JobLineQuestion &ask)
{
    LineRules rules(before, header, pricing);
    JobLine &line = rules.line();
    line.cells[code] = line.cells[code].isNull() ? QVariant() : QVariant(line.cells[code].toString().left(15));
    line.cells[description] =
        line.cells[description].isNull() ? QVariant() : QVariant(line.cells[description].toString().left(50));
    rules.fillEmpty();

    if (const int question = jobLineCellQuestion(column, oldValue, before); question != 0 && !(ask && ask(question))) {
        JobLine restored = before;
        restored.cells[size_t(column)] = oldValue;
        return {restored, true};
    }
    if (column == ordered) {
        line.cells[residual] = line.cells[ordered];
        line.cells[delivered] = line.cells[ordered];
    }
    switch (column) {
    case ordered:
    case residual:
    case purchase:
    case percent:
    case discount2:
    case discount3:
    case factor:
        rules.forward();
        break;
    case unitTotal:
    case total:
        rules.reverse(column);
        break;
    case grossTotal:
        rules.fromGross();
        break;
    case vatCode:
        rules.keepTypedRate();
        break;
    default:
        break;
    }
    return {line, false};
}

double jobLineGrossTotal(const JobLine &line, const JobLinePricing &pricing)
{
    return CalcTotIvato(0, lineNumber(line.cells[total]), lineNumber(line.cells[vatCode]), pricing.priceDecimals);
}

std::optional<double> jobLineMargin(int column, const JobLine &line, const JobLinePricing &pricing)
{
    if (!(column == ordered || (column >= purchase && column <= grossTotal)) || pricing.noFatMlt == 4)
        return std::nullopt;
    return ArrotDec(lineNumber(line.cells[total]) - lineNumber(line.cells[purchase]) * lineNumber(line.cells[ordered]),
                    pricing.priceDecimals);
}
