#include "analytics/engine/AnalysisConditions.h"

#include <QDate>
#include <stdexcept>

namespace
{

void joinAnd(QString &text, const QString &condition)
{
    if (!text.isEmpty())
        text += QStringLiteral(" AND ");
    text += condition;
}

// A number of the window as the conditions write it: whole numbers without decimals.
QString numberText(double value)
{
    return QString::number(value, 'g', 15);
}

QVariant numberValue(double value)
{
    if (value == double(qint64(value)))
        return QVariant(qint64(value));
    return QVariant(value);
}

// The class group on one text: `field` is the name of SPECIFCOSTO in that text's language.
// True when a group was opened (and closed) on the text.
bool addClasses(QString &text, const std::array<bool, 5> &classes, const QString &field)
{
    int ticked = 0;
    for (bool c : classes)
        ticked += c ? 1 : 0;
    if (ticked == 0)
        return false;
    const bool group = !text.isEmpty();
    if (group && ticked == 5)
        return false;
    QString alternatives;
    for (int k = 0; k < 5; ++k) {
        if (!classes[size_t(k)])
            continue;
        if (!alternatives.isEmpty())
            alternatives += QStringLiteral(" OR ");
        alternatives += field + QStringLiteral(" = ") + QString::number(k + 1);
    }
    text += group ? QStringLiteral(" AND (") + alternatives + u')' : alternatives;
    return group;
}

} // namespace

QString reportTextLiteral(const QString &text)
{
    if (!text.contains(u'\''))
        return u'\'' + text + u'\'';
    if (!text.contains(u'"'))
        return u'"' + text + u'"';
    throw std::invalid_argument("a text holding both kinds of quotes cannot be a report literal");
}

QString reportDateFormula(const QDate &date)
{
    return QStringLiteral("Date(%1,%2,%3)").arg(date.year()).arg(date.month()).arg(date.day());
}

AnalysisFilter analysisConditions(const AnalysisChoice &choice, bool textMode)
{
    AnalysisFilter out;
    QString &f = out.formula;
    QString &w = out.condition;
    if (!choice.accountFrom.isEmpty() && !choice.accountTo.isEmpty()) {
        joinAnd(f, QStringLiteral("{tbMovv.CODCONTO} >= ") + reportTextLiteral(choice.accountFrom) +
                       QStringLiteral(" AND {tbMovv.CODCONTO} <= ") + reportTextLiteral(choice.accountTo));
        joinAnd(w, QStringLiteral("CODCONTO >= ? AND CODCONTO <= ?"));
        out.values << choice.accountFrom << choice.accountTo;
    }
    if (choice.centre > 0) {
        joinAnd(f, QStringLiteral("{tbMovv.CODCENTROC} = ") + numberText(choice.centre));
        joinAnd(w, QStringLiteral("CODCENTROC = ?"));
        out.values << numberValue(choice.centre);
    }
    if (choice.causal > 0)
        joinAnd(f, QStringLiteral("{tbMov.NUMCAUS} = ") + numberText(choice.causal));
    if (choice.accountKind == 1 || choice.accountKind == 2) {
        const QString kind = QString::number(choice.accountKind);
        joinAnd(f, QStringLiteral("{tbMovv.TIPOCONTO} = ") + kind);
        joinAnd(w, QStringLiteral("TIPOCONTO = ") + kind);
    }
    if (choice.direct != choice.indirect) {
        const QString type = choice.direct ? QStringLiteral("1") : QStringLiteral("2");
        joinAnd(f, QStringLiteral("{tbXPConti.TIPOCOSTO} = ") + type);
        joinAnd(w, QStringLiteral("TIPOCOSTO = ") + type);
    }
    addClasses(f, choice.classes, QStringLiteral("{tbXPConti.SPECIFCOSTO}"));
    // W's group closes as " AND " W ")"; in the text analyses a W without a group is
    // wrapped whole, so that W appends to a WHERE clause
    if (addClasses(w, choice.classes, QStringLiteral("SPECIFCOSTO")))
        w = QStringLiteral(" AND ") + w;
    else if (textMode && !w.isEmpty())
        w = QStringLiteral(" AND (") + w + u')';
    return out;
}
