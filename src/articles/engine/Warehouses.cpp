/*
 * Turns a warehouse code or position into a table-name suffix and builds the join text from that
 * suffix.
 */
#include "articles/engine/Warehouses.h"

QString warehouseSuffix(const QString &code)
{
    const QString trimmed = code.trimmed();
    return trimmed == QLatin1String("1") ? QString() : trimmed;
}

QString warehouseSuffixOfPosition(int deposito)
{
    // Position 2 gives "3"; 0 and negative positions give none.
    return deposito > 0 ? QString::number(deposito + 1) : QString();
}

QString articleStockJoin(const QString &suffix)
{
    const QString stock = QStringLiteral("tbArt") + suffix;
    return QStringLiteral("tbArticoli INNER JOIN ") + stock + QStringLiteral(" ON tbArticoli.NUMERO = ") + stock +
           QStringLiteral(".NUMERO");
}
