/*
 * Builds the placeholder code for a new analytic account, checks the code typed over it, and
 * supplies the fixed table of cost classes.
 */
#include "analytics/AnalyticAccountCodes.h"

QString proposedAccountCode(const QString &parentCode)
{
    return (parentCode.trimmed() + QStringLiteral("XXXXXX")).left(6);
}

int typedAccountCodeRefusal(const QString &parentCode, const QString &typedCode,
                            const std::function<bool(const QString &code)> &usedByAnother)
{
    const QString parent = parentCode.trimmed();
    const QString code = typedCode.trimmed();
    bool digits = !code.isEmpty() && code.size() <= 6;
    for (const QChar c : code)
        digits = digits && c >= u'0' && c <= u'9';
    if (!digits)
        return 223;
    // With parent "01", "02" passes as a new category, "0102" as a child, and "0201" is refused
    // with 223. An empty parent refuses nothing here, since a string always starts with the empty
    // one.
    const bool newCategory = code.size() == 2 && code != parent;
    if (!newCategory && !code.startsWith(parent))
        return 223;
    if (usedByAnother && usedByAnother(code))
        return 358;
    return 0;
}

const QList<CostClass> &costClasses()
{
    static const QList<CostClass> list = {
        {QStringLiteral("Costo Primo"), 1, 1, 919},         {QStringLiteral("Costo Fisso specif."), 2, 2, 920},
        {QStringLiteral("Costo Industriale"), 3, 2, 921},   {QStringLiteral("Costo Complessivo"), 4, 2, 922},
        {QStringLiteral("Costo Econ./Tecnico"), 5, 2, 923},
    };
    return list;
}
