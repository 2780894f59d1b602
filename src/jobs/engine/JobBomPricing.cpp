/*
 * Works out a component's unit price in one of two modes and names the tbArticoli columns that
 * mode reads. A caller gets the list number first, adds the named columns to its select, then
 * prices the fetched row through `field`. Selecting and pricing take their column numbers from the
 * same helpers, so the two must change together.
 */
#include "jobs/engine/JobBomPricing.h"

namespace
{

struct BomListColumns {
    int price, second, third;
};

BomListColumns bomListColumns(int list)
{
    if (list <= 0)
        return {34, 109, 119};
    // List 5 reads PREZZ_VEN14 but list 6 PREZZ_VEN30; list 10 gives 34, 109 and 119, the same
    // columns as 0 or less.
    return {list <= 5 ? list + 9 : list + 24, list + 99, list + 109};
}

int bomMarkUpColumn(int list)
{
    if (list <= 0)
        return 24;
    return list <= 5 ? list : list + 14;
}

double bomNumber(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

} // namespace

int bomPriceList(const QVariant &prezzList)
{
    if (prezzList.isNull() || prezzList.toString().trimmed().isEmpty())
        return 1;
    return int(prezzList.toDouble());
}

QString bomPriceColumns(bool listLessDiscounts, int list)
{
    if (listLessDiscounts) {
        const BomListColumns c = bomListColumns(list);
        return QStringLiteral(", PREZZ_VEN%1, SCONTO%1, SCONTO%2, SCONTO%3").arg(c.price).arg(c.second).arg(c.third);
    }
    return QStringLiteral(", RICARICO%1").arg(bomMarkUpColumn(list));
}

BomPrice bomArticlePrice(bool listLessDiscounts, int list, const std::function<QVariant(const QString &)> &field,
                         const QVariant &stockPurchasePrice)
{
    BomPrice p;
    if (listLessDiscounts) {
        const BomListColumns c = bomListColumns(list);
        const QVariant base = field(QStringLiteral("PREZZ_VEN%1").arg(c.price));
        if (base.isNull())
            return p;
        p.base = base.toDouble();
        p.first = bomNumber(field(QStringLiteral("SCONTO%1").arg(c.price)));
        p.second = bomNumber(field(QStringLiteral("SCONTO%1").arg(c.second)));
        p.third = bomNumber(field(QStringLiteral("SCONTO%1").arg(c.third)));
        p.price = p.base;
        // Each discount applies to what the previous one left: 100 with 10, 5 and 0 becomes 90,
        // then 85.5.
        for (double discount : {p.first, p.second, p.third})
            p.price -= p.price * discount / 100;
        return p;
    }
    // A stock price of 0 still counts. The fallback PREZZ_VEN1 is not among the columns
    // bomPriceColumns names, so the caller must select it too.
    p.base = stockPurchasePrice.isValid() && !stockPurchasePrice.isNull()
                 ? stockPurchasePrice.toDouble()
                 : bomNumber(field(QStringLiteral("PREZZ_VEN1")));
    p.first = bomNumber(field(QStringLiteral("RICARICO%1").arg(bomMarkUpColumn(list))));
    p.price = p.base + p.base * p.first / 100;
    return p;
}
