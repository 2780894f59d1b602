/*
 * Turns a cost code into an amount in two steps, code to column name, then column name to the
 * value on the bank's current row.
 */
#include "treasury/engine/BankCostKinds.h"

#include "core/RoutineBoundary.h"

const QStringList &bankCostColumns()
{
    // Position decides the code, so inserting or swapping a name shifts which column existing
    // codes read.
    static const QStringList columns = {
        QStringLiteral("CSTFINEAN"),  QStringLiteral("CSTTRIM"),    QStringLiteral("CSTTRIMMIN"),
        QStringLiteral("CSTMENS"),    QStringLiteral("INVESTR"),    QStringLiteral("SPSBOLLI"),
        QStringLiteral("SPSBOLLIA"),  QStringLiteral("CSTRB"),      QStringLiteral("CSTRBRESP"),
        QStringLiteral("CSTOPERORD"), QStringLiteral("CSTOPERABF"), QStringLiteral("CSTBONIF"),
        QStringLiteral("CSTBONIFTL"), QStringLiteral("CSTASSEGNI"), QStringLiteral("CSTASSIC"),
        QStringLiteral("CSTSW")};
    return columns;
}

QString bankCostColumn(int code)
{
    // Code 1 reads index 0 and code 16 index 15; 0 or 17 fails the range test before any indexing.
    return code >= 1 && code <= bankCostColumns().size() ? bankCostColumns()[code - 1] : QString();
}

double ElabCostBank(const db::RecordsetPtr &bank, int code)
{
    return atRoutineBoundary(QStringLiteral("Sect. ElabCostBank()"), 0.0, [&] {
        const QString column = bankCostColumn(code);
        // The null test must precede State(), which dereferences the pointer.
        if (column.isEmpty() || !bank || bank->State() != db::adStateOpen || bank->Bof() || bank->Eof())
            return 0.0;
        const QVariant cost = bank->value(column);
        return cost.isNull() ? 0.0 : cost.toDouble();
    });
}
