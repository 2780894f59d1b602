/*
 * Settles the run code by precedence: modes 100 to 199, 200, 201 and 300 fix it alone, then a
 * non-zero source causal is taken as it stands, and only a source without one is judged by the
 * types and parties of both heads. The second function turns that code into a causal through a
 * fixed table.
 */
#include "documents/engine/fulfilment/FulfilmentRunCode.h"

FulfilmentRunCode fulfilmentRunCode(const FulfilmentHeads &h)
{
    FulfilmentRunCode r{0, h.mode};
    if (h.mode == 100)
        return {-2, h.mode};
    if (h.mode >= 101 && h.mode <= 199)
        return {-4, h.mode};
    if (h.mode == 200)
        return {-44, h.mode};
    if (h.mode == 201)
        return {-45, h.mode};
    if (h.mode == 300)
        return {-46, h.mode};
    r.code = int(h.sourceCausal);
    if (h.sourceCausal != 0)
        return r;
    const QString tType = h.targetType.trimmed(), tParty = h.targetParty.trimmed();
    const QString sType = h.sourceType.trimmed(), sParty = h.sourceParty.trimmed();
    // From here a later match overwrites an earlier one, so the order of the tests decides: a
    // target of type P without a party sets -4, which a source of type P and party P then turns
    // into -5.
    if (tType == QLatin1String("S") && tParty != QLatin1String("F"))
        r.code = -2;
    if (tType == QLatin1String("C") && tParty != QLatin1String("C"))
        r.code = -3;
    if (tType == QLatin1String("P") && tParty.isEmpty())
        r.code = -4;
    if (sType == QLatin1String("P") && sParty == QLatin1String("P"))
        r.code = h.targetCausal == 25 ? -55 : -5;
    if (h.mode == 4 || h.mode == 41) {
        if (tType == QLatin1String("X") && tParty == QLatin1String("C"))
            r.code = -6;
        if (tType == QLatin1String("P") || (tType == QLatin1String("X") && tParty == QLatin1String("F")))
            r.code = h.mode == 41 ? -88 : -8;
        // Type P ends one below X with F: -9 in mode 4, -89 in mode 41.
        if (tType == QLatin1String("P"))
            r.code -= 1;
        // Tested last, so causal 11 wins over the codes set above.
        if (h.targetCausal == 11)
            r.code = -7;
        r.mode = 2;
    }
    return r;
}

long fulfilmentMovementCausal(int runCode, long targetCausal, bool *described)
{
    if (described)
        *described = true;
    switch (runCode) {
    case 2:
        return 2;
    case 7:
        return 8;
    case 9:
    case -3:
        return 3;
    case 10:
    case 25:
    case -2:
        return 5;
    case 13:
        return 14;
    case 15:
        return 16;
    case 17:
        return 18;
    case 19:
    case 21:
        return 20;
    case 26:
        return 27;
    case 0:
        return 25;
    case -1:
    case -8:
    case -88:
        return 9;
    case -55:
    case -6:
        return 10;
    case -7:
        return 11;
    case -5:
    case -4:
    case -11:
    case -9:
    case -89:
        // The default also returns 0, so only this flag tells these codes from an unlisted one.
        if (described)
            *described = false;
        return 0;
    case -44:
    case -45:
    case -46:
        return targetCausal;
    default:
        return 0;
    }
}
