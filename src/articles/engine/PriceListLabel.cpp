/*
 * Builds the bracketed price list label and reads the list number back from it.
 */
#include "articles/engine/PriceListLabel.h"

#include "core/Messages.h"

#include <QStringList>

QString priceListLabel(int list, const QString &name)
{
    const QStringList ordinals = DizionMsg(priceListOrdinalsMessage).split(u'|');
    // A catalogue text without exactly ten parts, or a list outside 1 to 10, falls back to the
    // number and a degree sign.
    const QString ordinal =
        ordinals.size() == 10 && list >= 1 && list <= 10 ? ordinals[list - 1] : QString::number(list) + QChar(0x00B0);
    return u'(' + ordinal + QStringLiteral(") ") + name;
}

QString purchaseListLabel(int level)
{
    return priceListLabel(level, DizionMsg(1114));
}

int priceListOfLabel(const QString &label)
{
    if (!label.startsWith(u'('))
        return 0;
    int list = 0;
    for (qsizetype i = 1; i < label.size() && i <= 2 && label[i].isDigit(); ++i)
        list = list * 10 + label[i].digitValue();
    return list;
}
