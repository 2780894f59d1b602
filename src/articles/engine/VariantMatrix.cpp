/*
 * Works out the picker's matrix size and whether a row loads stock, from its arguments alone.
 */
#include "articles/engine/VariantMatrix.h"

#include <algorithm>

VariantMatrixSize variantMatrixSize(int firstVariants, int secondVariants, bool quantityPerArticle)
{
    if (quantityPerArticle)
        return {10, 1};
    // The extra column is the heading: 12 first variants give 13 columns, 3 still give 10.
    return {std::clamp(firstVariants + 1, 10, 100), std::clamp(secondVariants, 1, 30)};
}

bool variantLoadSide(bool carScar, const QString &causalKind, const QString &partyKind, const QString &callerCode)
{
    const int code = callerCode.trimmed().toInt();
    if (code == 401 || code == 402)
        return false;
    const QString kind = causalKind.trimmed();
    return carScar || kind == QLatin1String("C") ||
           (kind == QLatin1String("X") && partyKind.trimmed() == QLatin1String("F"));
}
