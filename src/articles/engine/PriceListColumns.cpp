#include "articles/engine/PriceListColumns.h"

namespace
{

QString numbered(const char *base, int number)
{
    return QString::fromLatin1(base) + QString::number(number);
}

// The number of the sale price and its first discount: lists 1-5 are 10-14, 6-9 are 30-33,
// the tenth 34.
int salePriceNumber(int list)
{
    return list == 10 ? 34 : list <= 5 ? list + 9 : list + 24;
}

// The number of the mark-up: lists 1-5 are 1-5, 6-9 are 20-23, the tenth 24.
int markupNumber(int list)
{
    return list == 10 ? 24 : list <= 5 ? list : list + 14;
}

} // namespace

int priceListNumber(const QString &entry)
{
    const QString t = entry.trimmed();
    if (t.size() != 1 || !t[0].isDigit())
        return 0;
    const int digit = t[0].digitValue();
    return digit == 0 ? 10 : digit;
}

PriceListColumns priceListColumns(int list, bool discountMode, bool purchaseSide)
{
    PriceListColumns c;
    if (list < 1 || list > 10)
        return c;
    if (purchaseSide) {
        // the purchase side has the four breaks of the supplier price
        if (list > 4)
            return c;
        c.price = list == 1 ? QStringLiteral("PREZZ_LIST") : numbered("PREZZ_LIS", list);
        c.first = list == 1 ? QStringLiteral("SCONTO") : numbered("SCONTO", list);
        if (discountMode) {
            c.second = numbered("SCONTO", list + 199);
            c.third = numbered("SCONTO", list + 203);
        }
    } else if (discountMode) {
        c.price = numbered("PREZZ_VEN", salePriceNumber(list));
        c.first = numbered("SCONTO", salePriceNumber(list));
        c.second = numbered("SCONTO", list + 99);
        c.third = numbered("SCONTO", list + 109);
    } else {
        c.price = QStringLiteral("PREZZ_VEN1");
        c.first = numbered("RICARICO", markupNumber(list));
    }
    c.category = list == 1 ? QStringLiteral("CODICE_CAT") : numbered("CODICE_CAT", list);
    if (list > 1)
        c.quantity = numbered("QTALIST", list);
    return c;
}
