/*
 * Maps the print choices and sort entries to report names, column lists and formula texts, without
 * touching the database.
 */
#include "treasury/MovementPrints.h"

MovementPrint movementPrintFor(int option)
{
    // Each column list starts with a comma so that it can be appended directly to the list's
    // columns.
    const QString reference = QStringLiteral(", NUMERO, DATACONS, DATAPRO, NPP, DESCRIZION");
    const QString detailed = QStringLiteral(", NUMERO, NOTE, DESCRIZION, TOTSALDO, DATACONS, DATAPRO");
    switch (option) {
    case 1:
        return {QStringLiteral("MovTes1"), QStringLiteral(", NUMREG, DATAREG"), false};
    case 2:
        return {QStringLiteral("MovTes2"), reference, false};
    case 3:
        return {QStringLiteral("MovTes3"), reference, false};
    case 4:
        return {QStringLiteral("MovTes4"), detailed, true};
    case 5:
        return {QStringLiteral("MovTes5"), QString(), true};
    case 6:
        return {QStringLiteral("MovTes6"), detailed + QStringLiteral(", DATA, NPP, ENTRATA, USCITA"), true};
    default:
        return {};
    }
}

std::array<QString, 4> movementPrintTables(const QString &yearSuffix, bool advances)
{
    // Both "2024" and "24" give "24". Without the advances the last two places stay empty strings,
    // since the array has a fixed length of four.
    std::array<QString, 4> tables{yearSuffix.right(2), QStringLiteral("CONTABPN+tbTesor+tbTesor")};
    if (advances) {
        tables[2] = QStringLiteral("CONTABPN+tbTesorAnt+tbTesorAnt");
        tables[3] = QStringLiteral("CONTABPN+tbPNotaa+tbPNotaa");
    }
    return tables;
}

QString movementSortDateColumn(int sortEntry)
{
    switch (sortEntry) {
    case 0:
        return QStringLiteral("DATAV");
    case 1:
        return QStringLiteral("DATACONS");
    case 2:
        return QStringLiteral("DATAPRO");
    // Natural order, entry 4, has no date of its own and so also gets DATA here.
    default:
        return QStringLiteral("DATA");
    }
}

namespace
{
QString dateFormula(const QDate &d)
{
    // The fifth of March 2024 becomes "Date(2024,3,5)", which does not depend on a locale's order
    // of day and month.
    return QStringLiteral("Date(%1,%2,%3)").arg(d.year()).arg(d.month()).arg(d.day());
}
} // namespace

// With sort entry 1 the third formula is "Dataa+DateFromText({tbTesor.DATACONS})".
std::array<QString, 3> advancesDetailFormulas(const QDate &from, const QDate &to, int sortEntry)
{
    // The stored date texts have a two- or four-digit year: the report language's own
    // conversion reads both forms.
    return {QStringLiteral("Form1+") + dateFormula(from), QStringLiteral("Form2+") + dateFormula(to),
            QStringLiteral("Dataa+DateFromText({tbTesor.") + movementSortDateColumn(sortEntry) + QStringLiteral("})")};
}
