/*
 * Cuts a text line into fields, reads its quantity and prices the resulting row. The three
 * functions share no state: cutImportLine leaves the quantity as text, importQuantity makes it a
 * number, and importRowPrices works on numbers alone.
 */
#include "articles/engine/RowImport.h"

#include "core/Rounding.h"
#include "documents/engine/DocumentFieldCopies.h"
#include "documents/engine/VatAmounts.h"

namespace
{

// Characters from column `start` (from 1), `length` of them (all the rest when negative).
QString importColumns(const QString &line, int start, int length)
{
    // A column past the end of a short line gives an empty field, not an error.
    if (start < 1 || start > line.size())
        return {};
    return length < 0 ? line.mid(start - 1) : line.mid(start - 1, std::max(length, 0));
}

} // namespace

RowImportFields cutImportLine(const QString &line, const RowImportLayout &layout)
{
    RowImportFields f;
    if (layout.code > 0) {
        if (layout.reference > 0)
            f.reference = importColumns(line, layout.reference, layout.code - layout.reference - 1).trimmed();
        // The column just before the next field is left out: code at 5 and quantity at 20 give
        // columns 5 to 18. The columns must ascend, since a negative length means the rest of the
        // line.
        f.code = importColumns(line, layout.code, layout.quantity - layout.code - 1).trimmed();
        f.quantity = importColumns(line, layout.quantity, -1);
        if (layout.description > 0)
            f.description = importColumns(line, layout.description, -1);
        return f;
    }
    const QString separator = layout.separator.left(1);
    int at = 0;
    // the next field: up to the separator, or to the end of the line when there is none
    const auto next = [&]() {
        if (at > line.size())
            return QString();
        const int end = separator.isEmpty() ? -1 : int(line.indexOf(separator, at));
        const QString field = end < 0 ? line.mid(at) : line.mid(at, end - at);
        // One past the size marks the line as used up, so later calls return empty fields.
        at = end < 0 ? int(line.size()) + 1 : end + 1;
        return field;
    };
    if (layout.reference > 0)
        f.reference = next().trimmed();
    f.code = next().trimmed();
    f.quantity = next();
    // "A1;5;Bolt" without a reference leaves four characters after the quantity, so "Bolt" is
    // taken.
    if (line.size() - at > 1)
        f.description = line.mid(at);
    return f;
}

std::optional<double> importQuantity(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // "2,5" is read as 2.5; a text with both signs, such as "1.234,5", stays as it is and gives no
    // number.
    if (t.contains(u',') && !t.contains(u'.'))
        t.replace(u',', u'.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

RowImportPrices importRowPrices(const RowImportPriceInput &in)
{
    RowImportPrices p;
    p.purchase = in.listPrice;
    const double base = in.currency * in.listPrice;
    double amount = base;
    // From here the amount is the row's total, so the discounts and the rounding act on the total,
    // not on one unit.
    if (in.discountOnTotal && in.factorMode != 4)
        amount = base * in.quantity;
    if (in.factorMode == 6 && base != 0)
        amount = ElabFatMlt6(base, in.factor, in.quantity);
    double net = amount;
    if (in.discountMode) {
        // Discounts cascade: 100 with 10 and 5 gives 90, then 85.5, not 85.
        net = net - net * in.first / 100;
        net = net - net * in.second / 100;
        net = net - net * in.third / 100;
    } else {
        net = net + net * in.first / 100;
    }
    if ((in.factorMode == 1 || in.factorMode == 4) && in.factor > 0)
        net *= in.factor;
    net = ArrotDec(net, in.decimals);
    p.sale = net;
    // The unit price is already rounded when it is multiplied: 0.333 at two decimals becomes 0.33,
    // and three of them 0.99.
    if (in.factorMode != 4 && !in.discountOnTotal)
        p.sale = ArrotDec(net * in.quantity, in.decimals);
    if (!in.discountOnTotal) {
        p.net = net;
    } else {
        const double divisor = in.factorMode == 4 ? in.factor : in.quantity;
        // A zero divisor leaves the net price at 0.
        if (divisor != 0)
            p.net = ArrotDec(p.sale / divisor, in.decimals);
    }
    p.withVat = ArrotDec(CalcTotIvato(0, p.sale, in.vatRate, in.decimals), in.decimals);
    p.margin = ArrotDec(p.sale - in.quantity * in.listPrice, in.decimals);
    return p;
}
