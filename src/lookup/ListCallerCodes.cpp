/*
 * Gives the caller code for a list kind, comparing exact, case-sensitive names except for the area
 * agents.
 */
#include "lookup/ListCallerCodes.h"

QString listCallerCode(const QString &kind)
{
    if (kind == QLatin1String("Nazioni - Ricerca") || kind == QLatin1String("Agenti"))
        return QStringLiteral("10");
    if (kind == QLatin1String("Voci di Bilancio"))
        return QStringLiteral("20");
    if (kind == QLatin1String("Categorie Contratti (Ricerche)"))
        return QStringLiteral("606");
    if (kind == QLatin1String("Categorie Contratti (Mandati)") || kind == QLatin1String("Nazioni (Mandati)"))
        return QStringLiteral("608");
    // A prefix test: "Agenti Area 3" gives "609", while plain "Agenti" gives "10".
    if (kind.startsWith(QLatin1String("Agenti Area")))
        return QStringLiteral("609");
    return QStringLiteral("00");
}
