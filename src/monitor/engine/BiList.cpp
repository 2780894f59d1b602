/*
 * Holds the rules for choosing and editing extraction rows as plain functions that depend only on
 * their arguments. One function turns a row's flags into control names, and another turns the
 * search input into a condition, an order and bound values, from which the statement is then put
 * together. A last one adjusts a typed cell value by its column.
 */
#include "monitor/engine/BiList.h"

namespace bi
{

// PAR_ANNO works in steps: 1 offers Combo4, and 2 offers Combo3 as well. PAR_TR is tested against
// 0 because 0 is a valid setting there, so a row without it needs a negative value.
QStringList enabledParameterControls(const BiRow &row)
{
    QStringList names;
    if (row.PAR_ANNO >= 1)
        names << QStringLiteral("Combo4");
    if (row.PAR_ANNO >= 2)
        names << QStringLiteral("Combo3");
    if (row.PAR_MESE)
        names << QStringLiteral("Combo1") << QStringLiteral("Combo2");
    if (row.PAR_DATA)
        names << QStringLiteral("MaskEdBox2") << QStringLiteral("MaskEdBox4");
    if (row.PAR_DT)
        names << QStringLiteral("Opt1") << QStringLiteral("Opt2");
    if (row.PAR_CAT)
        names << QStringLiteral("DBCombo5");
    if (row.PAR_SOTCAT)
        names << QStringLiteral("DBCombo6") << QStringLiteral("DBCombo66");
    if (row.PAR_EVASO)
        names << QStringLiteral("Combo5");
    if (row.PAR_CF)
        names << QStringLiteral("Cmd31");
    if (row.PAR_LST)
        names << QStringLiteral("Combo6");
    if (row.PAR_FV)
        names << QStringLiteral("Check1");
    if (row.PAR_FA)
        names << QStringLiteral("Check2");
    if (row.PAR_TD)
        names << QStringLiteral("Combo7");
    if (row.PAR_TR >= 0)
        names << QStringLiteral("Combo8");
    if (row.PAR_SQL > 0)
        names << QStringLiteral("Check3");
    return names;
}

// The parentheses matter once this is joined to a text search: AND binds tighter than OR, so
// without them SW = 2 would match whatever the text. A negative position gives an empty condition.
QString swCondition(int swPosition)
{
    if (swPosition < 0)
        return {};
    return swPosition == 1 ? QStringLiteral("(SW = 1 OR SW = 2)")
                           : QStringLiteral("SW = ") + QString::number(swPosition);
}

// The search text stays a marker here, so params has to be passed along when the statement is run.
QString BiListQuery::statement() const
{
    return QStringLiteral("SELECT * FROM tbBI") +
           (condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition) + QStringLiteral(" ORDER BY ") +
           order;
}

// Field "note", text " abc " and position 1 give the condition "NOTE LIKE ? AND (SW = 1 OR SW =
// 2)", the value "abc%" and the order NOTE. A field other than NOTE searches BI, so the caller's
// text never becomes a column name.
BiListQuery biListQuery(const QString &field, const QString &text, int swPosition)
{
    BiListQuery q;
    // only the two searched fields name a column
    const QString column =
        field.compare(QLatin1String("NOTE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("NOTE") : QStringLiteral("BI");
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        q.condition = column + QStringLiteral(" LIKE ?");
        q.params << trimmed + u'%';
        q.order = column;
    } else {
        q.order = QStringLiteral("ORD, SQZ");
    }
    if (const QString sw = swCondition(swPosition); !sw.isEmpty())
        q.condition = q.condition.isEmpty() ? sw : q.condition + QStringLiteral(" AND ") + sw;
    return q;
}

// NULL is passed on in the two shortened columns, because converting it to text would turn it into
// an empty string.
QVariant biGridValue(int column, const QVariant &value)
{
    switch (column) {
    case 2:
        return value.isNull() ? value : QVariant(value.toString().left(50));
    case 4:
        return value.isNull() ? value : QVariant(value.toString().left(10));
    case 5:
        return value.isNull() || value.toString().trimmed().isEmpty() ? QVariant(0) : value;
    default:
        return value;
    }
}

} // namespace bi
